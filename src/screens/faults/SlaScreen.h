#pragma once
// The SLA screen: outages of access points and other equipment (olt_status),
// listed by status, circle and SSA, the previous day's, closed with a reason for
// outage and the side responsible; equipment that went down more than once in a
// period goes to the NOC performance window. The outages come from outside the
// program; this screen only closes them.
#include <QWidget>
#include <memory>

namespace Ui { class SlaScreen; }

class QLineEdit;

namespace k7t {

class AppContext;
class Connection;
class Navigator;

class SlaScreen : public QWidget {
    Q_OBJECT
public:
    SlaScreen(AppContext& app, Navigator& navigator, QWidget* parent = nullptr);
    ~SlaScreen() override;

private:
    void load();
    void showList(const QString& statement);
    void chooseStatus();
    void chooseCircle();
    void chooseSsa();
    void showOutage();
    void closeOutage();
    void previousDay();
    void repeatedOutages();
    void exportList();

    AppContext& app_;
    Navigator& navigator_;
    std::unique_ptr<Ui::SlaScreen> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
