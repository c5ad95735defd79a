#pragma once
// The complaint screen: finds a customer, registers a complaint, works it with
// a growing history until it is closed, and carries a few tools on the customer card.
// The screen finds, shows and registers; the complaint section's work
// (ComplaintProgress) and the card's tools (ComplaintCustomerTools) are helpers it owns.
#include "screens/complaints/ComplaintRecords.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace Ui { class ComplaintScreen; }

class QTimer;

namespace k7t {

class AppContext;
class ComplaintCustomerTools;
class ComplaintProgress;
class Connection;
class Navigator;

class ComplaintScreen : public QWidget {
    Q_OBJECT
public:
    ComplaintScreen(AppContext& app, Navigator& navigator, QWidget* parent = nullptr);
    ~ComplaintScreen() override;

    // The management address of the customer's AP found by the last search.
    QString apAddress() const { return apAddress_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Lookup and registration
    void load();
    void tick();
    void circleChosen();
    void ssaChosen();
    void engineerChosen();
    void complaintEngineerChosen();
    void searchUser();
    void lookUpComplaint();
    void submitComplaint();
    void showHistoryOf(const QString& userId);
    // What a customer search finds: the customer and, for a customer found, the field
    // engineers of the customer's circle and SSA, the AP's address and state, the open
    // complaint and the ONU's MAC. A search that finds no customer finds nothing else.
    struct SearchResult {
        complaint::Customer customer;
        std::vector<complaint::Engineer> engineers;
        QString apAddress;
        QString siteState;
        complaint::Stored open;
        QString onuMac;
    };
    SearchResult findCustomer(const QString& typed);
    // Shows what a search found and only that: every field an earlier search or lookup
    // filled is replaced, or emptied when this search found nothing for it.
    void showSearch(const SearchResult& found);
    // How a complaint came to the complaint section.
    enum class Shown { BySearch, ByLookup, BySubmit };
    void showCustomer(const complaint::Customer& customer);
    // Shows the complaint; the empty complaint (none found) empties the section.
    void showComplaint(const complaint::Stored& complaint, Shown how);
    // The write actions act only on a record the screen shows: a customer found by the
    // last search, a complaint found by the last search or lookup whose number is still
    // in the number box. Otherwise they refuse, saying so under `title`.
    bool customerShown(const QString& title);
    bool complaintShown(const QString& title);
    // The phone goes into the customer record as a number, so it must be one.
    bool phoneIsNumber(const QString& phone);
    void clearScreen();
    void showOpenComplaints();

    AppContext& app_;
    Navigator& navigator_;
    std::unique_ptr<Ui::ComplaintScreen> ui_;
    std::unique_ptr<Connection> db_;
    QTimer* timer_ = nullptr;
    bool closing_ = false; // a screen going away looks nothing up when its number box loses the focus
    QString apAddress_;
    complaint::Customer customer_; // the customer on the card; not found when none
    complaint::Stored complaint_;  // the complaint in the section; not found when none
    QString shownNumber_;          // the number box's text when the complaint was shown
    std::unique_ptr<ComplaintProgress> progress_;
    std::unique_ptr<ComplaintCustomerTools> tools_;
};

} // namespace k7t
