#pragma once
// The customer record screen: registers a new broadband subscriber and provisions the
// line. It owns the subscriber it shows (ShownSubscriber: the record, the chained
// selectors and the fields worked out from them), the tools that reach outside the
// database (CustomerNetworkTools) and SUBMIT (CustomerSubmitter); itself it completes
// the ONU's MAC address when its field is left, and CLEAR empties four fields.
#include <QWidget>
#include <memory>

namespace Ui { class CustomerScreen; }

namespace k7t {

class AppContext;
class Connection;
class CustomerNetworkTools;
class CustomerSubmitter;
class ShownSubscriber;

class CustomerScreen : public QWidget {
    Q_OBJECT
public:
    explicit CustomerScreen(AppContext& app, QWidget* parent = nullptr);
    ~CustomerScreen() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void completeMac();
    void clearFields();

    AppContext& app_;
    std::unique_ptr<Ui::CustomerScreen> ui_;
    std::unique_ptr<Connection> db_;
    std::unique_ptr<ShownSubscriber> shown_;
    std::unique_ptr<CustomerNetworkTools> tools_;
    std::unique_ptr<CustomerSubmitter> submitter_;
    bool closing_ = false; // a screen going away completes no MAC when its field loses the focus
};

} // namespace k7t
