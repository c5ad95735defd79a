#pragma once
// A read-only, word-wrapped text of any length that stays quick to show. The text is
// cut into pieces of about a thousand characters, each ending at a line break, an '@'
// or a blank where there is one near, and only the pieces in view are laid out: a
// history of megabytes costs no more to show than one of a few lines (a piece starts
// on a new line, the only mark of the cut). It scrolls; the mouse selects, Ctrl+C and
// the context menu copy. As a text box it paints the Base colour behind the text; with
// autoFillBackground off it shows the window behind it, as a label does.
#include <QAbstractScrollArea>
#include <QString>
#include <memory>
#include <vector>

class QTextLayout;

namespace k7t {

class LongText : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit LongText(QWidget* parent = nullptr);
    ~LongText() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    void clear() { setText({}); }
    QString selectedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Piece {
        int start = 0;
        int length = 0;
        int height = 0; // estimated until laid out
        std::unique_ptr<QTextLayout> layout;
    };

    void cut();
    void forgetLayouts();
    // The height of a piece not laid out yet, from its length.
    struct Estimate {
        int perLine, lineHeight;
        int operator()(int length) const { return (length + perLine - 1) / perLine * lineHeight; }
    };
    Estimate estimator() const;
    // Lays the piece out at the present width; true when that changed its height.
    bool layOut(Piece& piece);
    // Lays out the pieces in view and sets the scroll range; what is at the top of
    // the view stays there.
    void refresh();
    int textWidth() const;
    int indent() const;
    int position(const QPoint& viewportPoint);
    void selectAll();
    void copy() const;

    QString text_;
    std::vector<Piece> pieces_;
    int anchor_ = 0, cursor_ = 0; // the selection, as positions in the text
    int laidWidth_ = -1;
    bool refreshing_ = false;
    bool fresh_ = false;
};

} // namespace k7t
