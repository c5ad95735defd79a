#pragma once
// The user and AP status screen: subscribers of a circle, an SSA or a service
// counted by account status, and the active sites of that choice in a grid that goes
// to the spreadsheet. The screen only reads the database.
#include <QWidget>
#include <memory>

namespace Ui { class UserApStatus; }

namespace k7t {

class AppContext;
class Connection;
struct StatusCounts;

class UserApStatus : public QWidget {
    Q_OBJECT
public:
    explicit UserApStatus(AppContext& app, QWidget* parent = nullptr);
    ~UserApStatus() override;

private:
    void load();
    void circleChosen();
    void ssaChosen();
    void serviceChosen();
    // One choice: the sites into the grid, the subscribers counted.
    void showChoice(const QString& sites, const QString& subscribers);
    void showCounts(const StatusCounts& counts);
    void exportSites();

    AppContext& app_;
    std::unique_ptr<Ui::UserApStatus> ui_;
    std::unique_ptr<Connection> db_;
};

} // namespace k7t
