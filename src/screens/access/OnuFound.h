#pragma once
// What the ONU screen's last search found: the customer and its user ID, whether the
// OLT of the customer's site has an address, whether the MAC box shows the customer's
// own ONU (the MAC of its OLT row, or one the operator typed since), and the customer's
// telephone number. Writes and requests act only for the customer found, while its
// user ID stands in the search box; requests go to the OLT only with that address, to
// an ONU only to the customer's own. Each check says why it refuses.
#include <QString>

namespace Ui { class OnuConfigScreen; }

namespace k7t {

class AppContext;
struct OnuRecord;

// The title of the ONU screen's messages.
inline const QString kOnuTitle = QStringLiteral("K7T FTTH");

class OnuFound {
public:
    OnuFound(AppContext& app, const Ui::OnuConfigScreen& ui);

    // What a search found, once the screen shows it.
    void take(const OnuRecord& record);
    // CLEAR forgets the customer and keeps the telephone number.
    void forget();
    // A MAC the operator types is the ONU to act on.
    void onuTyped() { onu_ = true; }

    // The subscriber's telephone number (indicator) that the last search read (none
    // when it found nobody); used by the provider choice and DIAL.
    const QString& telephone() const { return telephone_; }

    // False, after saying why, unless the screen shows a customer that a search found
    // and its user ID still stands in the search box. `notDone` ends the message: what
    // was not done ("NOTHING WAS STORED").
    bool customerShown(const QString& notDone) const;
    // The same for a request, and false unless the customer's OLT has an address.
    bool oltToSendTo() const;
    // The same, and false when the MAC box does not show the customer's own ONU.
    bool onuToSendTo() const;

private:
    AppContext& app_;
    const Ui::OnuConfigScreen& ui_;
    bool customer_ = false;
    QString userId_;
    bool oltAddress_ = false;
    bool onu_ = false;
    QString telephone_;
};

} // namespace k7t
