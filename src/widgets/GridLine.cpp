#include "widgets/GridLine.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QRect>
#include <QString>
#include <cmath>
#include <limits>

namespace k7t {

namespace {

// Characters are looked up this many at a time, so a long text (a history of
// kilobytes) is read only as far as the cell shows it.
constexpr int kChunk = 64;
constexpr size_t kFaces = 4;
constexpr char16_t kSimple = 0x0300;
constexpr char16_t kFirstPrintable = 0x20, kPrintable = 0x7f - 0x20;

// Below the combining marks: Basic Latin, Latin-1, Latin Extended and the spacing
// modifiers, where one character is one glyph and needs no shaping.
bool simple(QChar c) { return c.unicode() < kSimple; }
bool control(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0); }

} // namespace

void GridLine::draw(QPainter* painter, const QFont& font, const QRect& box, const QString& text)
{
    if (text.isEmpty() || box.width() <= 0) return;
    if (Face* f = face(font); f && drawGlyphs(painter, *f, box, text)) return;
    // The painter's way. A history of kilobytes is cut before it is measured for its
    // ellipsis: every character is at least a pixel wide; twice the width leaves room
    // for those that are not.
    const QFont before = painter->font();
    painter->setFont(font);
    const QString shown = QFontMetrics(font).elidedText(text.left(2 * box.width() + 1), Qt::ElideRight, box.width());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    painter->setFont(before);
}

GridLine::Face* GridLine::face(const QFont& font)
{
    for (Face& f : faces_)
        if (f.font == font) return f.raw.isValid() ? &f : nullptr;
    if (faces_.size() >= kFaces) faces_.erase(faces_.begin());
    Face f;
    f.font = font;
    f.raw = QRawFont::fromFont(font);
    if (f.raw.isValid()) {
        const QChar ellipsis(0x2026);
        quint32 glyph = 0;
        int count = 1;
        if (f.raw.glyphIndexesForChars(&ellipsis, 1, &glyph, &count) && count == 1 && glyph != 0) {
            f.ellipsis = {glyph};
        } else {
            const QChar dot(u'.');
            f.raw.glyphIndexesForChars(&dot, 1, &glyph, &count);
            f.ellipsis = {glyph, glyph, glyph};
        }
        std::vector<QPointF> advances(f.ellipsis.size());
        f.raw.advancesForGlyphIndexes(f.ellipsis.data(), advances.data(), int(f.ellipsis.size()));
        for (const QPointF& a : advances) {
            f.ellipsisAdvances.push_back(a.x());
            f.ellipsisWidth += a.x();
        }
        f.ascent = f.raw.ascent();
        f.height = f.raw.ascent() + f.raw.descent();
        f.glyph.assign(kSimple, kUnknown);
        f.advance.assign(kSimple, 0);
        f.kerning.assign(size_t(kPrintable) * kPrintable, std::numeric_limits<float>::quiet_NaN());
    }
    faces_.push_back(std::move(f));
    return faces_.back().raw.isValid() ? &faces_.back() : nullptr;
}

quint32 GridLine::glyphOf(Face& f, char16_t c)
{
    quint32& glyph = f.glyph[c];
    if (glyph == kUnknown) {
        const QChar ch(c);
        int found = 1;
        if (!f.raw.glyphIndexesForChars(&ch, 1, &glyph, &found) || found != 1) glyph = 0;
        QPointF advance;
        if (glyph != 0) f.raw.advancesForGlyphIndexes(&glyph, &advance, 1);
        f.advance[c] = advance.x();
    }
    return glyph;
}

// What the font's kerning adds to the left glyph's advance, as the font measures a
// kerned run.
qreal GridLine::kerningOf(Face& f, char16_t left, quint32 leftGlyph, char16_t right, quint32 rightGlyph)
{
    const auto measure = [&] {
        const quint32 pair[2] = {leftGlyph, rightGlyph};
        QPointF advances[2];
        f.raw.advancesForGlyphIndexes(pair, advances, 2, QRawFont::KernedAdvances);
        return advances[0].x() - f.advance[left];
    };
    if (left < kFirstPrintable || right < kFirstPrintable || left >= kFirstPrintable + kPrintable
        || right >= kFirstPrintable + kPrintable)
        return measure();
    float& kerning = f.kerning[size_t(left - kFirstPrintable) * kPrintable + (right - kFirstPrintable)];
    if (std::isnan(kerning)) kerning = float(measure());
    return kerning;
}

bool GridLine::drawGlyphs(QPainter* painter, Face& f, const QRect& box, const QString& text)
{
    const qreal width = box.width();
    glyphs_.clear();
    positions_.clear();
    char16_t chars[kChunk];
    quint32 glyphs[kChunk];
    qreal x = 0;
    bool over = false;
    for (qsizetype from = 0; from < text.size() && !over; from += kChunk) {
        const int count = int(qMin<qsizetype>(kChunk, text.size() - from));
        for (int i = 0; i < count; ++i) {
            const QChar c = text.at(from + i);
            if (!simple(c)) return false;
            chars[i] = control(c) ? u' ' : c.unicode();
        }
        for (int i = 0; i < count; ++i)
            if ((glyphs[i] = glyphOf(f, chars[i])) == 0) return false; // not in this font: the painter finds another
        // Kerned within the chunk, as one run of the font measures it.
        for (int i = 0; i < count; ++i) {
            qreal advance = f.advance[chars[i]];
            if (i + 1 < count) advance += kerningOf(f, chars[i], glyphs[i], chars[i + 1], glyphs[i + 1]);
            if (x + advance > width) {
                over = true;
                break;
            }
            glyphs_.push_back(glyphs[i]);
            positions_.emplace_back(x, 0);
            x += advance;
        }
    }
    if (over) {
        // As many glyphs as leave room for the ellipsis, then the ellipsis.
        size_t keep = glyphs_.size();
        auto end = [&](size_t n) { return n == glyphs_.size() ? x : positions_[n].x(); };
        while (keep > 0 && end(keep) + f.ellipsisWidth > width) --keep;
        x = end(keep);
        glyphs_.resize(keep);
        positions_.resize(keep);
        if (x + f.ellipsisWidth <= width) // a cell narrower than the ellipsis shows nothing
            for (size_t i = 0; i < f.ellipsis.size(); ++i) {
                glyphs_.push_back(f.ellipsis[i]);
                positions_.emplace_back(x, 0);
                x += f.ellipsisAdvances[i];
            }
    }
    if (glyphs_.empty()) return true;
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setRawData(glyphs_.data(), positions_.data(), int(glyphs_.size()));
    const qreal baseline = qRound(box.top() + (box.height() - f.height) / 2 + f.ascent);
    painter->drawGlyphRun(QPointF(box.left(), baseline), run);
    return true;
}

} // namespace k7t
