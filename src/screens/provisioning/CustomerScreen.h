#pragma once
// The customer record screen: registers a new broadband subscriber and
// provisions the line. The chained selectors, the derived fields and the MAC
// completion are in CustomerScreen.cpp, SUBMIT in CustomerSubmit.cpp, the tools that
// reach outside the database (LDAP tool, registration portal, OLT, router tool, web
// phone) in CustomerNetworkTools.cpp.
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;
struct NewCustomer;

// The subscriber a look-up (CHECK LDAP, MTNL) found, with the lists it fills: all the
// screen shows of it. The empty record is "nothing found".
struct LookedUpCustomer {
    QString userId; // the user ID it was found under; empty: nothing found
    QString circle;
    QString ssa;
    QString service;
    QStringList ssas;      // the SSA list (MTNL)
    QStringList sites;     // the site list of the circle, SSA and service
    QStringList engineers; // the engineer list of the circle and SSA, "name mobile"
    QString telephone;
    QString directoryNumber;
    QString status;
    QString directoryMarker;
};

class CustomerScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomerScreen(AppContext& app, QWidget* parent = nullptr);
    ~CustomerScreen() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Record and selectors
    void load();
    void ssaChosen();
    void serviceChosen();
    void siteChosen();
    void engineerChosen();
    void providerChosen();
    void completeMac();
    QStringList siteNames(const QString& circle, const QString& ssa, const QString& service);
    QStringList engineerItems(const QString& circle, const QString& ssa);
    void fillSites(const QString& service);
    void fillEngineers();
    void showRecord(const LookedUpCustomer& record);

    // Submission
    NewCustomer newCustomer() const;
    QStringList missingFields() const;
    void submit();

    // Tools
    std::optional<QString> directoryAnswer();
    bool showsAnotherSubscriber() const;
    void checkLdap();
    void checkMtnl();
    void checkVlan();
    void openOlt();
    void openAp();
    void clearFields();
    void callSubscriber();
    void browseOlt();

    AppContext& app_;
    std::unique_ptr<Ui::CustomerScreen> ui_;
    std::unique_ptr<Connection> db_;
    bool closing_ = false; // a screen going away completes no MAC when its field loses the focus

    // The subscriber the last look-up found (telephone, directory number, status and
    // marker are kept from it); CLEAR leaves it.
    LookedUpCustomer record_;
    QString oltIpCaption_; // the OLT IP label's caption while no site's address is shown
    // The customer's AP; nothing on this screen sets it.
    QString apAddress_;
    // The site chosen last and whether it had an OLT address: until then the OLT IP
    // caption is no address.
    std::optional<QString> site_;
    bool oltAddressFound_ = false;
};

} // namespace k7t
