#pragma once
// A button that looks like a line of label text (its colour and font come from the
// palette or style sheet, as a label's do) and acts as a button: Tab reaches it, a
// click, Space or Enter activates it, and assistive technology sees a button named
// by its text.
#include <QAbstractButton>

namespace k7t {

class LinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace k7t
