#pragma once
// The customer record screen (Form1): registers a new broadband subscriber and
// provisions the line. The chained selectors, the derived fields and the MAC
// completion are in CustomerScreen.cpp, SUBMIT in CustomerSubmit.cpp, the tools that
// reach outside the database (LDAP tool, registration portal, OLT, router tool, web
// phone) in CustomerNetworkTools.cpp.
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;
struct NewCustomer;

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
    void fillSites(const QString& service);
    void fillEngineers();

    // Submission
    NewCustomer newCustomer() const;
    void submit();

    // Tools
    std::optional<QString> directoryAnswer();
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

    // Kept between actions; CLEAR leaves them. Set by CHECK LDAP and MTNL.
    QString telephone_;
    QString directoryNumber_;
    QString status_;
    QString directoryMarker_;
    // The customer's AP; nothing on this screen sets it.
    QString apAddress_;
    // The site chosen last and whether it had an OLT address: until then the OLT IP
    // caption is no address.
    std::optional<QString> site_;
    bool oltAddressFound_ = false;
};

} // namespace k7t
