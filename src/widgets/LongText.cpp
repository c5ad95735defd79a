#include "widgets/LongText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QtMath>
#include <algorithm>

namespace k7t {

namespace {
// Characters per piece, and how far past that a place to cut is looked for. A piece
// lays out in a tenth of a millisecond; a view shows one to three.
constexpr int kPiece = 1000;
constexpr int kReach = 250;
} // namespace

LongText::LongText(QWidget* parent) : QAbstractScrollArea(parent)
{
    // The box paints its own background (or, as a label, none); the view is see-through.
    viewport()->setAutoFillBackground(false);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

LongText::~LongText() = default;

void LongText::setText(const QString& text)
{
    text_ = text;
    anchor_ = cursor_ = 0;
    cut();
    fresh_ = true; // the view starts at the top
    refresh();
}

QString LongText::selectedText() const
{
    const auto [from, to] = std::minmax(anchor_, cursor_);
    return text_.mid(from, to - from);
}

QSize LongText::sizeHint() const
{
    const int frame = 2 * frameWidth() + 2 * indent();
    return {fontMetrics().averageCharWidth() * 40 + frame, fontMetrics().height() * 4 + frame};
}

QSize LongText::minimumSizeHint() const
{
    const int frame = 2 * frameWidth() + 2 * indent();
    return {fontMetrics().averageCharWidth() * 4 + frame, fontMetrics().height() + frame};
}

void LongText::cut()
{
    pieces_.clear();
    const Estimate guess = estimator();
    const int n = int(text_.size());
    pieces_.reserve(n / kPiece + 1);
    for (int at = 0; at < n;) {
        int end = std::min(n, at + kPiece);
        // Cut where a new line shows least: after a line break or before an '@' (where a
        // history's entries begin), whichever comes first, else after a blank, else where
        // the piece stands.
        int cutAt = -1;
        for (int i = end; i < std::min(n, at + kPiece + kReach); ++i) {
            const QChar c = text_.at(i);
            if (c == QLatin1Char('\n') || c == QLatin1Char('@')) {
                cutAt = c == QLatin1Char('@') ? i : i + 1;
                break;
            }
            if (c == QLatin1Char(' ') && cutAt < 0) cutAt = i + 1;
        }
        if (cutAt > 0) end = cutAt;
        Piece piece;
        piece.start = at;
        piece.length = end - at;
        piece.height = guess(piece.length);
        pieces_.push_back(std::move(piece));
        at = end;
    }
}

void LongText::forgetLayouts()
{
    const Estimate guess = estimator();
    for (Piece& piece : pieces_) {
        piece.layout.reset();
        piece.height = guess(piece.length);
    }
}

LongText::Estimate LongText::estimator() const
{
    const QFontMetrics fm(font());
    return {std::max(1, textWidth() / std::max(1, fm.averageCharWidth())), fm.height()};
}

bool LongText::layOut(Piece& piece)
{
    if (piece.layout) return false;
    // Line breaks of the text become line separators, the layout's own; a CR before
    // an LF shows as nothing. Positions stay those of the text.
    QString shown = text_.mid(piece.start, piece.length);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == QLatin1Char('\r'))
            shown[i] = i + 1 < shown.size() && shown[i + 1] == QLatin1Char('\n') ? QChar(0x200B) : QChar(QChar::LineSeparator);
        else if (shown[i] == QLatin1Char('\n'))
            shown[i] = QChar(QChar::LineSeparator);
    }
    piece.layout = std::make_unique<QTextLayout>(shown, font(), viewport());
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    piece.layout->setTextOption(option);
    piece.layout->setCacheEnabled(true);
    piece.layout->beginLayout();
    qreal y = 0;
    for (QTextLine line = piece.layout->createLine(); line.isValid(); line = piece.layout->createLine()) {
        line.setLineWidth(textWidth());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    piece.layout->endLayout();
    const int height = qCeil(y);
    const bool changed = height != piece.height;
    piece.height = height;
    return changed;
}

void LongText::refresh()
{
    if (refreshing_) return;
    refreshing_ = true;
    if (laidWidth_ != textWidth()) {
        laidWidth_ = textWidth();
        forgetLayouts();
    }
    QScrollBar* bar = verticalScrollBar();
    const int view = viewport()->height();
    // A view at the end stays at the end; otherwise what is at its top stays there.
    const bool atEnd = !fresh_ && bar->maximum() > 0 && bar->value() == bar->maximum();
    int top = fresh_ ? 0 : bar->value(), end = 0;
    fresh_ = false;
    const auto placeView = [&] {
        int total = 2 * indent();
        for (const Piece& piece : pieces_) total += piece.height;
        end = std::max(0, total - view);
        top = atEnd ? end : std::clamp(top, 0, end);
    };
    placeView();
    // Laying out what is in view changes heights, and so what is in view: a few
    // rounds settle it.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        int y = indent();
        for (Piece& piece : pieces_) {
            if (y > top + view) break;
            if (y + piece.height >= top) {
                const int before = piece.height;
                if (layOut(piece)) {
                    changed = true;
                    // A piece that reaches above the view grows or shrinks upwards.
                    if (y < top) top += piece.height - before;
                }
            }
            y += piece.height;
        }
        if (!changed) break;
        placeView();
    }
    bar->setRange(0, end);
    bar->setPageStep(view);
    bar->setSingleStep(fontMetrics().height());
    bar->setValue(top);
    refreshing_ = false;
    viewport()->update();
}

int LongText::indent() const
{
    // As a label with a frame sets its text in from the frame.
    return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
}

int LongText::textWidth() const { return std::max(1, viewport()->width() - 2 * indent()); }

void LongText::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(autoFillBackground() ? QPalette::Text : QPalette::WindowText));
    const auto [from, to] = std::minmax(anchor_, cursor_);
    bool changed = false;
    int y = indent() - verticalScrollBar()->value();
    for (Piece& piece : pieces_) {
        if (y > viewport()->height()) break;
        if (y + piece.height >= 0) {
            changed |= layOut(piece);
            QList<QTextLayout::FormatRange> selection;
            const int start = std::max(from, piece.start), end = std::min(to, piece.start + piece.length);
            if (start < end) {
                QTextLayout::FormatRange range;
                range.start = start - piece.start;
                range.length = end - start;
                range.format.setBackground(palette().brush(QPalette::Highlight));
                range.format.setForeground(palette().brush(QPalette::HighlightedText));
                selection << range;
            }
            piece.layout->draw(&painter, QPointF(indent(), y), selection, event->rect());
        }
        y += piece.height;
    }
    // A piece first seen here had only its estimated height: set the range again.
    if (changed) QMetaObject::invokeMethod(this, &LongText::refresh, Qt::QueuedConnection);
}

void LongText::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    refresh();
}

void LongText::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        laidWidth_ = -1;
        refresh();
    }
}

void LongText::scrollContentsBy(int, int) { refresh(); }

int LongText::position(const QPoint& point)
{
    const int target = point.y() + verticalScrollBar()->value();
    int y = indent();
    for (Piece& piece : pieces_) {
        if (target < y + piece.height) {
            layOut(piece);
            for (int i = 0; i < piece.layout->lineCount(); ++i) {
                const QTextLine line = piece.layout->lineAt(i);
                if (target < y + line.y() + line.height() || i + 1 == piece.layout->lineCount())
                    return piece.start + line.xToCursor(point.x() - indent());
            }
            return piece.start;
        }
        y += piece.height;
    }
    return int(text_.size());
}

void LongText::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    cursor_ = position(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
    viewport()->update();
}

void LongText::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    cursor_ = position(event->position().toPoint());
    viewport()->update();
}

void LongText::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::SelectAll)) return selectAll();
    QAbstractScrollArea::keyPressEvent(event);
}

void LongText::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"), this, &LongText::copy);
    copyAction->setEnabled(anchor_ != cursor_);
    menu.addAction(tr("Select All"), this, &LongText::selectAll);
    menu.exec(event->globalPos());
}

void LongText::selectAll()
{
    anchor_ = 0;
    cursor_ = int(text_.size());
    viewport()->update();
}

void LongText::copy() const
{
    if (anchor_ != cursor_) QApplication::clipboard()->setText(selectedText());
}

} // namespace k7t
