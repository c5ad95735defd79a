#pragma once
// The inner VLAN screen: gives a site's VLAN pair to a user ID by hand, finds
// the pair a user ID holds and writes the configuration script of the customer's
// router, stores the ONU's MAC address on the pair, and takes pairs back.
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui { class InnerVlanScreen; }

#include "screens/provisioning/LookedUp.h"
#include "screens/provisioning/VlanPair.h"

namespace k7t {

class AppContext;
class Connection;

class InnerVlanScreen : public QWidget {
    Q_OBJECT
public:
    explicit InnerVlanScreen(AppContext& app, QWidget* parent = nullptr);
    ~InnerVlanScreen() override;

private:
    // What SEARCH found for a user ID: the pair it holds (none: nothing found) and the
    // subscriber's telephone number.
    struct Lookup {
        QString user;
        std::optional<VlanPair> pair;
        QString number;
    };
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
    void show(const Lookup& found);
    void showOuterVlan(const QString& outVlan, const QString& sn);
    bool fieldsMayBeWritten();

    AppContext& app_;
    std::unique_ptr<Ui::InnerVlanScreen> ui_;
    std::unique_ptr<Connection> db_;
    // The subscriber's telephone number that the last SEARCH read; named in the script.
    QString number_;
    // The outer VLAN of the chosen site or the found pair; the caption shows it.
    QString outVlan_;
    LookedUp shown_; // whether the fields show a SEARCH's pair, and whose
};

} // namespace k7t
