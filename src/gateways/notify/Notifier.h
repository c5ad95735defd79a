#pragma once
// The notification gateways: SMS over the SMS gateway's web address, WhatsApp over
// the messaging API (both through Qt's network access), e-mail over SMTP.
//
// A failure (network error, an HTTP error answer, no answer within the time limit,
// an SMTP server that cannot be reached or refuses the mail) reaches the caller as
// ActionError; callers that ignore errors catch it themselves. Every request is
// bounded by the PageWaitSeconds setting.
//
// Every notice is written to the outbox before it goes, with a client reference the
// gateway passes through (the "X-Client-Reference" header; the mail's Message-ID).
// One the gateway does not accept stays there and is sent again by the outbox's
// retry loop (OutboxPump); the first attempt is the request the screen waits for.
#include "core/ActionError.h"
#include "gateways/notify/Outbox.h"

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace k7t {

class AppContext;

class Notifier {
public:
    // `owner`: a widget of the screen that sends; its window does not close under a
    // send that is still waiting. The mail's date comes from the program's clock.
    explicit Notifier(AppContext& app, QWidget* owner = nullptr);
    ~Notifier();

    // Whether a send reaches someone. A notice to nobody (To::Nobody, or an empty
    // number) still goes out as formed but is not kept in the outbox: sending it again
    // would reach nobody either; the caller tells the operator whom it missed.
    enum class To { Someone, Nobody };

    // GET of the gateway's send address; waits for the answer while serving the
    // window's events. The answer page is not read.
    void SendSms(const QString& number, const QString& text, To to = To::Someone);
    // POST of {"phone": ..., "body": ...}; blocks the operator's input until the
    // answer has arrived. The answer is not read.
    void SendWhatsApp(const QString& number, const QString& text, To to = To::Someone);
    // Several addresses in `to` and `cc` are separated by ";"; each may be written
    // "Name <address>".
    void SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody);

    // A request that a web view of the screen sends by loading it (the complaint-closed
    // notification): written to the outbox before the load. The function returned
    // records how the load ended (nothing: the page came); until then, and after a
    // failure, the outbox holds the request and sends it again. A request without
    // recipient is not kept.
    std::function<void(const std::optional<ActionError>&)> journalPageRequest(Notice::Kind kind, const QString& recipient, const QUrl& address);

    // The requests as they go out.
    QUrl smsAddress(const QString& number, const QString& text) const;
    QUrl whatsAppAddress() const;
    static QByteArray whatsAppBody(const QString& number, const QString& text);

    // What an operator reads of a notice's gateway ("SMS gateway").
    static QString serviceName(Notice::Kind kind);
    // The message that names the recipients (contact and means) an action had none for.
    static QString missingRecipientsText(const QStringList& missing);
    // How a finished reply ended: nothing when the gateway accepted it (HTTP 2xx); an
    // error that lasts when the gateway refused the request for good.
    static std::optional<ActionError> replyError(QNetworkReply* reply, const QString& service, int limitSeconds);
    // Whether an HTTP status refuses the request for good (not to be sent again).
    static bool refusesForGood(int httpStatus);
    // The program's one network access manager of the user-interface thread.
    static QNetworkAccessManager& network();
    // The longest wait on a gateway, and how long a sender claims a notice it sends.
    static int limitMs(AppContext& app);
    static qint64 leaseMs(AppContext& app);

private:
    int limitMs() const { return limitMs(app_); }
    // Writes the notice to the outbox; its id, or 0 when the outbox cannot be written
    // (the notice still goes, unkept).
    qint64 journal(Notice& notice);
    // Records how the attempt of notice `noticeId` ended, whenever it ends.
    std::function<void(const std::optional<ActionError>&)> settleOf(qint64 noticeId) const;
    // Journals and sends the request (a POST when `body` is given) and throws when it
    // failed; `blockInput` keeps the operator's input out meanwhile.
    void send(Notice::Kind kind, const QString& recipient, To to, QNetworkRequest request, const QByteArray* body, bool blockInput);
    void perform(QNetworkRequest request, const QByteArray* body, bool blockInput, const QString& service, qint64 noticeId);

    struct Kept;
    AppContext& app_;
    QPointer<QWidget> owner_;
    std::shared_ptr<Kept> kept_; // opened at the first send
};

} // namespace k7t
