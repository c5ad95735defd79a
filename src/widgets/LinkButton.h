#pragma once
// A button that looks like a line of label text (its colour and font come from the
// palette or style sheet, as a label's do) and acts as a button: Tab reaches it, a
// click, Space or Enter activates it, and assistive technology sees a button named
// by its text.
#include <QAbstractButton>

namespace k7t {

// While its text is empty it shows its placeholder text greyed, as a line edit does
// (a value not known yet, named by what it will be); the placeholder describes it to
// assistive technology.
class LinkButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString placeholderText READ placeholderText WRITE setPlaceholderText)
public:
    explicit LinkButton(QWidget* parent = nullptr);

    QString placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString shown() const { return text().isEmpty() ? placeholder_ : text(); }
    QString placeholder_;
};

} // namespace k7t
