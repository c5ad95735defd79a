#pragma once
// The fault screen: faults on the partner's own sites. The operator narrows the
// view by circle, SSA and site, sees the chosen equipment's card and the faults not
// closed, opens a fault, and works a fault loaded by its FT number with updates that
// are announced by SMS, WhatsApp and mail until it is closed.
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui { class FaultScreen; }

namespace k7t {

namespace fault {
struct OnScreen;
struct Stored;
} // namespace fault

class AppContext;
class Connection;
class Navigator;
class Notifier;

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
    void bindGrid(const QString& select);
    void listOpenFaults(); // the grid only
    void countFaults();
    void showEquipmentState();
    void openRegister(const QString& form);

    // The operator whose session runs on this workstation; the name found last when
    // this workstation has no session now.
    QString operatorName();
    // The note box's text with its lines ending in CR LF, as the history's own stamps
    // end them: so it is stored and sent by SMS, WhatsApp and mail.
    QString note() const;
    // The history entry of an update or a closing (`by`: " UPDATE BY ", " CLOSED BY ").
    QString historyEntry(const QString& by, const QString& note);
    // Appends `entry` to the history of the fault that `select` gives, as the history is
    // stored at the moment of the write: `statement` builds the write on the stored fault
    // and its new history (quoted for the statement). Shows the new history and returns
    // the fault the write was built on (not found: nothing was written).
    fault::Stored appendToHistory(const QString& select, const QString& entry,
                                  const std::function<QString(const fault::Stored&, const QString& quotedHistory)>& statement);

    AppContext& app_;
    Navigator& navigator_;
    std::unique_ptr<Ui::FaultScreen> ui_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<Notifier> notifier_; // the screen's notices: its outbox stays open while the screen is
    bool closing_ = false;        // a screen going away looks nothing up when its number box loses the focus
    QString equipmentState_;      // LIVE of the last equipment chosen or fault loaded
    QString operator_;            // the operator's name found last
    QString loaded_;              // the FT number of the fault shown; empty when none is
    QString lastOpened_;
};

} // namespace k7t
