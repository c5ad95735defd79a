#pragma once
// The ONU configuration screen (Form9): finds an FTTH subscriber by user ID or
// telephone number, shows the OLT and ONU that serve the line, keeps the ONU MAC and
// the voice and Wi-Fi settings in the database, and drives the ONU through the OLT
// gateway, whose answers the screen's web view shows.
#include <QWidget>
#include <memory>

namespace Ui { class OnuConfigScreen; }

class QPushButton;
class QUrl;

namespace k7t {

class AppContext;
class Connection;

namespace olt {
class OltGateway;
}

class OnuConfigScreen : public QWidget {
    Q_OBJECT
public:
    explicit OnuConfigScreen(AppContext& app, QWidget* parent = nullptr);
    ~OnuConfigScreen() override;

    // The search text as SEARCH looks it up: without "-" and blanks, and without one
    // leading "0".
    static QString cleanSearchText(const QString& typed);

private:
    // The title of the screen's messages.
    static constexpr const char* kTitle = "K7T FTTH";

    // Finding and storing (OnuConfigScreen.cpp)
    void search();
    void providerChosen();
    void storeMac();
    void storeVoice();
    void storeWifi();
    void store(const QString& statement, const QString& readBack, const QString& stored, const QString& what, const QString& noRow);
    QString customerReadBack(); // the customer's row, for store()
    bool wifiPasswordTooShort();
    void replaceBlanksInWifiName();
    void clearScreen();

    // The gateway and the OLT's pages (OnuGatewayActions.cpp)
    void connectGatewayActions();
    bool customerToSendFor();
    bool onuToSendFor();
    void show(const QUrl& address);
    void send(QPushButton* button, const QUrl& address);
    void checkOnu(const char* path);
    void configureWan();
    void configureVoice();
    void configureWifi();
    void configureWifi5();
    void clearOfflineUser();
    void showUsage();
    void checkVlan();
    void openOltPage();
    void openInBrowser(const QUrl& address);
    void openOltInBrowser();
    void dial();

    AppContext& app_;
    std::unique_ptr<Ui::OnuConfigScreen> ui_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<olt::OltGateway> gateway_;
    // The subscriber's telephone number (indicator) that the last search read; kept
    // by CLEAR, used by the provider choice and DIAL.
    QString number_;
    // What the last search found (CLEAR forgets it): the customer's record, the address
    // of the OLT of the customer's site, and the customer's ONU (the MAC of the
    // customer's OLT row, or one the operator typed since). Requests go to the OLT only
    // for a customer found with that address, to an ONU only for the customer's own:
    // never with the captions the labels start with, nor to the OLT or ONU of an
    // earlier customer that the screen still shows.
    struct Found {
        bool customer = false;
        bool oltAddress = false;
        bool onu = false;
    };
    Found found_;
};

} // namespace k7t
