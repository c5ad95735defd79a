#pragma once
// E-mail: a MIME message with an HTML body, written by GMime and sent over SMTP by
// libcurl.
#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/ActionError.h"

class QObject;
class QThread;
class QWidget;

namespace k7t {

struct MailMessage {
    QByteArray envelopeFrom;     // the sender's bare address
    QByteArrayList envelopeTo;   // every recipient's bare address, To then Cc
    QByteArray text;             // the whole message as it goes over the wire, CR LF lines

    // `to` and `cc` hold entries separated by ";", each an address or "Name <address>"
    // (a name in any script); empty places are left out. Throws ActionError for an
    // entry that holds no address. `date` is the mail's Date; `reference`, when given,
    // is the left part of its Message-ID (the sender's domain is the right part).
    static MailMessage compose(const QString& from, const QString& to, const QString& cc, const QString& subject,
                               const QString& htmlBody, const QDateTime& date, const QString& reference = {});
    // The entries of a list: split at ";" outside quoted names, trimmed, empty ones left out.
    static QStringList addresses(const QString& list);
};

class MailTransport {
public:
    // `url`: smtp://host:port or smtps://host:port; user and password may be empty.
    // With a user, the password is only sent over an encrypted connection.
    MailTransport(QString url, QString user, QString password, int limitMs);

    // How a transfer ended: nothing when the server took the mail (250 after DATA).
    using Outcome = std::function<void(const std::optional<ActionError>&)>;

    // Sends `message`; blocks the operator's input (the window still paints) until the
    // server has taken it. Throws ActionError when it did not. `settled` learns the
    // outcome when the transfer ends, also after a wait that ended first.
    void send(QWidget* owner, const MailMessage& message, const Outcome& settled = {}) const;
    // The transfer on a thread of its own, not started yet; `done` runs on `context`'s
    // thread when it ends.
    QThread* transfer(const MailMessage& message, QObject* context, const Outcome& done) const;

private:
    QString url_;
    QString user_;
    QString password_;
    int limitMs_;
};

} // namespace k7t
