#pragma once
// The inner VLAN screen (Form17): gives a site's VLAN pair to a user ID by hand, finds
// the pair a user ID holds and writes the configuration script of the customer's
// router, stores the ONU's MAC address on the pair, and takes pairs back.
#include <QWidget>
#include <memory>

namespace Ui { class InnerVlanScreen; }

namespace k7t {

class AppContext;
class Connection;

class InnerVlanScreen : public QWidget {
    Q_OBJECT
public:
    explicit InnerVlanScreen(AppContext& app, QWidget* parent = nullptr);
    ~InnerVlanScreen() override;

private:
    void load();
    void circleChosen();
    void ssaChosen();
    void serviceChosen();
    void siteChosen();
    void submit();
    void storeMac();
    void search();
    void release();
    void clearFields();

    AppContext& app_;
    std::unique_ptr<Ui::InnerVlanScreen> ui_;
    std::unique_ptr<Connection> db_;
    // The subscriber's telephone number that the last SEARCH read; named in the script.
    QString number_;
};

} // namespace k7t
