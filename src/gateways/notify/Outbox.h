#pragma once
// The outbox: every notice (SMS, WhatsApp, mail, hook request) is written to a queue
// file of this workstation before it is sent, and stays there until its gateway has
// accepted it (HTTP 2xx; SMTP 250 after DATA). A notice not accepted for now (no
// answer, a reset, HTTP 5xx, 408, 425 or 429, SMTP 4xx) is tried again with growing
// intervals, and given up after its age; one that its gateway refused for good (any
// other HTTP 4xx, SMTP 5xx) is marked refused at once, with the gateway's reply. A
// refused or given-up notice stays listed until an operator sends it again or
// discards it.
//
// The file is readable and writable by its user only.
//
// The file is SQLite in the per-user data folder (OutboxFile), never the shared
// database. Several programs on one workstation may share it: a sender claims a notice
// for a while (a lease) before it sends, so no notice is sent twice at the same time,
// and a claim left by a program that was killed runs out.
#include "core/ActionError.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>
#include <optional>

namespace k7t {

class AppContext;
class Clock;
class Settings;

struct Notice {
    enum class Kind { Sms, WhatsApp, Mail, Hook };
    // Queued: waiting for its next attempt (or being sent); Refused, GivenUp: waiting
    // for an operator.
    enum class State { Queued, GivenUp, Refused };

    qint64 id = 0;
    QString reference; // a UUID, sent along where the gateway passes one through
    Kind kind = Kind::Sms;
    QString recipient; // for the list: a number or the mail's addresses

    // The request as first formed. HTTP: method, address (encoded), headers in order,
    // body. Mail: the SMTP address, the envelope and the composed message in `body`.
    QByteArray method;
    QByteArray url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    QByteArray envelopeFrom;
    QByteArrayList envelopeTo;

    QDateTime created; // the first attempt
    int attempts = 0;  // attempts that failed
    QString lastError;
    QDateTime nextAttempt;
    State state = State::Queued;
    bool sending = false; // claimed by a sender now

    bool needsAttention() const { return state != State::Queued; }

    static QString kindName(Kind kind); // "SMS", "WHATSAPP", "MAIL", "HOOK"
};

class Outbox {
public:
    struct Policy {
        qint64 firstRetrySeconds = 30;
        qint64 longestRetrySeconds = 900;
        qint64 giveUpSeconds = 24 * 3600;
        static Policy from(const Settings& settings);
    };

    // Opens (and creates) the queue file on a connection of its own.
    Outbox(const QString& file, const Clock& clock, Policy policy);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // OutboxFile, else k7t-crm-outbox.sqlite in the per-user local data folder.
    static QString fileFor(const Settings& settings);
    // The program's outbox, on the program's clock.
    static std::unique_ptr<Outbox> open(AppContext& app);

    bool isOpen() const;
    QString errorText() const { return error_; }

    // Writes the notice, on disk when this returns, claimed by `owner` for `leaseMs`
    // (its first attempt); sets its id, reference (when empty) and creation time.
    // Throws ActionError when the file cannot be written.
    void add(Notice& notice, const QString& owner, qint64 leaseMs);
    // Claims the next queued notice that is due and claimed by nobody; none when
    // there is none (or another sender took it first).
    std::optional<Notice> claimNext(const QString& owner, qint64 leaseMs);

    // Claims and outcomes are not waited onto the disk: one that a crash of the machine
    // takes back makes the notice go once more, never lost. Everything else (a notice
    // written, the operator's actions) is on disk when the call returns.

    // The gateway took it: the notice goes.
    void accepted(qint64 id);
    // Not taken: counted, given the next attempt after a growing interval, or given
    // up when it is older than the give-up age; its claim ends.
    void failed(qint64 id, const QString& error);
    // Refused for good with `reply`: counted, not tried again; its claim ends.
    void refused(qint64 id, const QString& reply);
    // How an attempt ended (nothing: taken), recorded as one of the three above (a
    // lasting error: refused); a failure to write it is warned of, not thrown (the
    // notice is then sent again).
    void attemptEnded(qint64 id, const std::optional<ActionError>& error);

    // The operator's actions: a queued notice is due now; a refused or given-up one
    // is queued again (its age counts anew); a refused or given-up one goes unsent.
    void retryNow(qint64 id);
    void sendAgain(qint64 id);
    void discard(qint64 id);

    // Notices waiting: queued ones not in their first attempt, and refused and given-up ones.
    QList<Notice> waiting() const;
    int waitingCount() const;
    // The same, counted apart: queued, and needing an operator (refused or given up).
    struct Counts {
        int queued = 0;
        int needAttention = 0;
    };
    Counts counts() const;

    // A new owner name for a sender (first attempts, a retry loop).
    static QString newOwner();

private:
    void run(const QString& statement, const QList<QVariant>& values) const;
    qint64 nowMs() const;

    QString connection_;
    const Clock& clock_;
    Policy policy_;
    QString error_;
};

} // namespace k7t
