#pragma once
// The circle contact register: the partner's circle head and ZEZA's CGM of
// one circle, whom the fault mails name. Opened from the fault screen with its
// circle; it only updates the existing row.
#include <QWidget>
#include <memory>

namespace Ui { class CircleContactRegister; }

namespace k7t {

namespace fault {
struct CircleContacts;
} // namespace fault

class AppContext;
class Connection;

class CircleContactRegister : public QWidget {
    Q_OBJECT
public:
    explicit CircleContactRegister(AppContext& app, QWidget* parent = nullptr);
    ~CircleContactRegister() override;

    // Fills the fields from the row of `circle`; without a row every field is emptied,
    // so nothing of a circle shown before can be written under another.
    void showCircle(const QString& circle);

public slots:
    // As the fault screen opens it from a caption: with the circle, SSA and equipment
    // ID the fault screen shows (each register takes what it needs).
    void fillFromFaultScreen(const QString& circle, const QString& ssa, const QString& tunnelId);

private:
    // Shows `contacts`, all of them; not found: every field empty.
    void showRecord(const fault::CircleContacts& contacts);
    void update();

    AppContext& app_;
    std::unique_ptr<Ui::CircleContactRegister> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
