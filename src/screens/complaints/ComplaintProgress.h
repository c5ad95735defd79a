#pragma once
// The complaint section's work on the complaint in the number box of the complaint
// screen: updates, the closure with its notification, and the date stamp of the update
// box. The screen owns it and hands it what it works on.
#include <QString>
#include <functional>

namespace Ui { class ComplaintScreen; }

class QUrl;
class QWidget;

namespace k7t {

class AppContext;
class Connection;

class ComplaintProgress {
public:
    // `complaintShown` says whether the screen shows a complaint to write to, and
    // refuses under the title it is given when it does not.
    ComplaintProgress(AppContext& app, Connection& db, Ui::ComplaintScreen& ui, QWidget& screen,
                      std::function<bool(const QString& title)> complaintShown);

    // Appends a stamped, signed entry to the history, recounts the pending hours and
    // marks the complaint OPEN; WIRE DOWN also marks the customer's offline record.
    void updateComplaint();
    // Appends the closing entry, stores the close date and the closing operator, and
    // announces the closure to the notification service.
    void closeComplaint();
    // Appends now, in the workstation's short date format, to the update box.
    void stampDate();

private:
    void notifyClosed(const QUrl& hook);

    AppContext& app_;
    Connection& db_;
    Ui::ComplaintScreen& ui_;
    QWidget& screen_;
    std::function<bool(const QString& title)> complaintShown_;
};

} // namespace k7t
