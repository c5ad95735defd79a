#pragma once
// The ONU configuration screen: finds an FTTH subscriber by user ID or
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
    struct Record;
    void search();
    void showRecord(const Record& record);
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
    // False, after saying why, unless the screen shows a customer that a search found
    // and its user ID still stands in the search box. `notDone` ends the message:
    // what was not done ("NOTHING WAS SENT").
    bool customerShown(const QString& notDone);
    bool customerToSendFor();
    bool onuToSendFor();
    bool innerVlanToSendFor();
    void show(const QUrl& address, const QString& request);
    void send(QPushButton* button, const QUrl& address, const QString& request);
    void checkOnu(const char* path, const QString& request);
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
    // The subscriber's telephone number (indicator) that the last search read (none
    // when it found nobody); kept by CLEAR, used by the provider choice and DIAL.
    QString number_;
    // What the last search found (CLEAR forgets it): the customer's record and its user
    // ID, the address of the OLT of the customer's site, and the customer's ONU (the MAC
    // of the customer's OLT row, or one the operator typed since). Writes and requests
    // act only for the customer found, while its user ID stands in the search box;
    // requests go to the OLT only with that address, to an ONU only to the customer's own.
    struct Found {
        bool customer = false;
        QString userId;
        bool oltAddress = false;
        bool onu = false;
    };
    Found found_;
};

} // namespace k7t
