#pragma once
// The equipment register: one BTS row per equipment on a BNG. Its selectors
// lead from a circle to a free IP address and its tunnel ID; UPDATE SITE gives that
// row (free, or assigned already) to a site. Rows are only updated, never added or
// removed. The fault screen opens it with the row of a tunnel ID.
#include <QWidget>
#include <memory>

namespace Ui { class EquipmentRegister; }

namespace k7t {

namespace fault {
struct Equipment;
} // namespace fault

class AppContext;
class Connection;

class EquipmentRegister : public QWidget {
    Q_OBJECT
public:
    explicit EquipmentRegister(AppContext& app, QWidget* parent = nullptr);
    ~EquipmentRegister() override;

    // Fills the fields from the BTS row of `tunnelId`, lists untouched; without a row
    // (or without an ID) every field is emptied, so nothing of the equipment shown
    // before can be written under another. Errors are skipped step by step.
    void showEquipment(const QString& tunnelId);

public slots:
    // As the fault screen opens it from a caption: with the circle, SSA and equipment
    // ID the fault screen shows (each register takes what it needs).
    void fillFromFaultScreen(const QString& circle, const QString& ssa, const QString& tunnelId);

private:
    void load();
    void chooseCircle();
    void chooseSsa();
    void chooseBng();
    void chooseIp();
    // Shows `equipment`, all of it; not found: every field empty.
    void showRecord(const fault::Equipment& equipment);
    void update();

    AppContext& app_;
    std::unique_ptr<Ui::EquipmentRegister> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
