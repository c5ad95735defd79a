#pragma once
// The SSA contact register: the partner's field engineer and ZEZA's SDE BB,
// SDE TX and GM of one SSA, whom the fault notifications reach. Opened from the fault
// screen with its circle and SSA; it only updates the existing row.
#include <QWidget>
#include <memory>

namespace Ui { class SsaContactRegister; }

namespace k7t {

namespace fault {
struct SsaContacts;
} // namespace fault

class AppContext;
class Connection;

class SsaContactRegister : public QWidget {
    Q_OBJECT
public:
    explicit SsaContactRegister(AppContext& app, QWidget* parent = nullptr);
    ~SsaContactRegister() override;

    // Fills the fields from the row of `ssa`; the circle box shows `circle` as given.
    // Without a row every field is emptied, so nothing of an SSA shown before can be
    // written under another.
    void showSsa(const QString& circle, const QString& ssa);

public slots:
    // As the fault screen opens it from a caption: with the circle, SSA and equipment
    // ID the fault screen shows (each register takes what it needs).
    void fillFromFaultScreen(const QString& circle, const QString& ssa, const QString& tunnelId);

private:
    // Shows `contacts`, all of them; not found: every field empty.
    void showRecord(const fault::SsaContacts& contacts);
    void update();

    AppContext& app_;
    std::unique_ptr<Ui::SsaContactRegister> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
