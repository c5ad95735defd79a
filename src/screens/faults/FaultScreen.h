#pragma once
// The fault screen: faults on the partner's own sites. The operator narrows the
// view by circle, SSA and site, sees the chosen equipment's card and the faults not
// closed, opens a fault, and works a fault loaded by its FT number with updates that
// are announced by SMS, WhatsApp and mail until it is closed. The opening and the
// work on a loaded fault are the screen's FaultOpening and FaultProgress.
#include <QWidget>
#include <memory>

namespace Ui { class FaultScreen; }

namespace k7t {

namespace fault {
struct OnScreen;
} // namespace fault

class AppContext;
class Connection;
class FaultOpening;
class FaultProgress;
class Navigator;
class Notifier;
class WorkstationOperator;

class FaultScreen : public QWidget {
    Q_OBJECT
public:
    FaultScreen(AppContext& app, Navigator& navigator, QWidget* parent = nullptr);
    ~FaultScreen() override;

    // The actions, as the screen's controls run them (also for benchmarks).
    void showOpenFaults();   // the grid of every fault not closed, and the counter
    void loadFault();        // the fault whose FT number is in the number box
    void openFault();        // OPEN FAULT
    void updateFault();      // UPDATE FT
    void closeFault();       // CLOSE FT

    // The FT number the last opening gave, empty before any.
    QString lastOpened() const { return lastOpened_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Selectors and the site card
    void load();
    void circleChosen();
    void ssaChosen();
    void siteChosen();
    void equipmentChosen();
    void numberClicked();
    // Shows `record` in the selectors' texts (their lists stay), the site card, the
    // number box and the history: all of it, and nothing of the record shown before.
    void showRecord(const fault::OnScreen& record);
    // True while the number box names the fault shown; otherwise tells the operator
    // that no fault is loaded, and UPDATE FT and CLOSE FT write nothing.
    bool faultLoaded();
    void listFaults(const QString& select, bool recount = true);
    void showEquipmentState();
    void openRegister(const QString& form);

    // The note box's text with its lines ending in CR LF, as the history's own stamps
    // end them: so it is stored and sent by SMS, WhatsApp and mail.
    QString note() const;

    AppContext& app_;
    Navigator& navigator_;
    std::unique_ptr<Ui::FaultScreen> ui_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<Notifier> notifier_; // the screen's notices: its outbox stays open while the screen is
    std::unique_ptr<WorkstationOperator> author_;
    std::unique_ptr<FaultOpening> opening_;
    std::unique_ptr<FaultProgress> progress_;
    bool closing_ = false;        // a screen going away looks nothing up when its number box loses the focus
    QString equipmentState_;      // LIVE of the last equipment chosen or fault loaded
    QString loaded_;              // the FT number of the fault shown; empty when none is
    QString lastOpened_;
};

} // namespace k7t
