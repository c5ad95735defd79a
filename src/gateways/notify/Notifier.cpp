#include "gateways/notify/Notifier.h"

#include "core/AppContext.h"
#include "core/Clock.h"
#include "widgets/LocalWait.h"
#include "core/Settings.h"
#include "gateways/GatewayAddress.h"
#include "gateways/notify/MailTransport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace k7t {

namespace {

// A text as a JSON string, quotes and escapes included, written by Qt's JSON writer.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

// The program's one network access manager of the user-interface thread, as Qt
// advises; it keeps connections to a server open between requests.
QNetworkAccessManager& Notifier::network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

Notifier::Notifier(AppContext& app, QWidget* owner) : app_(app), owner_(owner) {}

int Notifier::limitMs(AppContext& app) { return qMax(1, app.settings().pageWaitSeconds()) * 1000; }

// Longer than any attempt lasts (its wait and the wait's margin), so a claim runs out
// only when its sender is gone.
qint64 Notifier::leaseMs(AppContext& app) { return 2 * qint64(limitMs(app)) + 10000; }

QString Notifier::serviceName(Notice::Kind kind)
{
    switch (kind) {
    case Notice::Kind::Sms: return QStringLiteral("SMS gateway");
    case Notice::Kind::WhatsApp: return QStringLiteral("WhatsApp API");
    case Notice::Kind::Mail: return QStringLiteral("mail server");
    case Notice::Kind::Hook: return QStringLiteral("complaint hook");
    }
    return {};
}

// The outbox of this notifier's sends, on a copy of the program's clock: shared with
// attempts that may end after the notifier (and the screen and its context) went.
struct Notifier::Kept {
    explicit Kept(AppContext& app) : clock(app.clock()), outbox(Outbox::fileFor(app.settings()), clock, Outbox::Policy::from(app.settings())) {}
    Clock clock;
    Outbox outbox;
};

Notifier::~Notifier() = default;

qint64 Notifier::journal(Notice& notice)
{
    try {
        if (!kept_) kept_ = std::make_shared<Kept>(app_);
        kept_->outbox.add(notice, Outbox::newOwner(), leaseMs(app_));
        return notice.id;
    } catch (const ActionError& e) {
        qWarning("%s: the notice goes out without being kept", qPrintable(e.text));
        return 0;
    }
}

std::function<void(const std::optional<ActionError>&)> Notifier::journalPageRequest(Notice::Kind kind, const QString& recipient,
                                                                                     const QUrl& address)
{
    if (recipient.trimmed().isEmpty()) return settleOf(0);
    Notice notice;
    notice.kind = kind;
    notice.recipient = recipient;
    notice.method = "GET";
    notice.url = address.toEncoded();
    return settleOf(journal(notice));
}

// The notice leaves the outbox when its gateway accepted it, else waits for its retry.
std::function<void(const std::optional<ActionError>&)> Notifier::settleOf(qint64 noticeId) const
{
    return [kept = kept_, noticeId](const std::optional<ActionError>& error) {
        if (kept && noticeId != 0) kept->outbox.attemptEnded(noticeId, error);
    };
}

QUrl Notifier::smsAddress(const QString& number, const QString& text) const
{
    const Settings& s = app_.settings();
    return gatewayAddress(s.smsGatewayBaseUrl(), "/api/swsendSingle.asp",
                          {{"username", s.smsGatewayUser()},
                           {"password", s.smsGatewayPassword()},
                           {"sender", s.smsSenderId()},
                           {"sendto", number},
                           {"message", text}});
}

QUrl Notifier::whatsAppAddress() const
{
    const QString instance = app_.settings().whatsAppInstanceId();
    return gatewayAddress(app_.settings().whatsAppApiBaseUrl(), "/instance" + instance + "/sendMessage",
                          {{"token", app_.settings().whatsAppToken()}});
}

// The API's shape: "phone" before "body", one blank after each colon and comma. A
// QJsonObject would sort the keys and leave out the blanks, so only the values are
// written by the JSON writer.
QByteArray Notifier::whatsAppBody(const QString& number, const QString& text)
{
    return "{\"phone\": " + jsonString(number) + ", \"body\": " + jsonString(text) + "}";
}

QString Notifier::missingRecipientsText(const QStringList& missing)
{
    return QStringLiteral("MISSING RECIPIENTS, NOT NOTIFIED: ") + missing.join(QStringLiteral(", "));
}

void Notifier::SendSms(const QString& number, const QString& text, To to)
{
    send(Notice::Kind::Sms, number, to, QNetworkRequest(smsAddress(number, text)), nullptr, false);
}

void Notifier::SendWhatsApp(const QString& number, const QString& text, To to)
{
    QNetworkRequest request(whatsAppAddress());
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("X-WM-CLIENT-ID", app_.settings().whatsAppInstanceId().toUtf8());
    const QByteArray body = whatsAppBody(number, text);
    send(Notice::Kind::WhatsApp, number, to, request, &body, true);
}

void Notifier::SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody)
{
    const Settings& s = app_.settings();
    Notice notice;
    notice.kind = Notice::Kind::Mail;
    notice.reference = Outbox::newOwner();
    const MailMessage message = MailMessage::compose(s.mailFrom(), to, cc, subject, htmlBody, app_.clock().now(), notice.reference);
    notice.recipient = QString::fromUtf8(message.envelopeTo.join("; "));
    notice.method = "SMTP";
    notice.url = s.smtpUrl().toUtf8();
    notice.envelopeFrom = message.envelopeFrom;
    notice.envelopeTo = message.envelopeTo;
    notice.body = message.text;
    const qint64 id = journal(notice);
    MailTransport transport(s.smtpUrl(), s.smtpUser(), s.smtpPassword(), limitMs());
    transport.send(owner_, message, settleOf(id));
}

void Notifier::send(Notice::Kind kind, const QString& recipient, To to, QNetworkRequest request, const QByteArray* body, bool blockInput)
{
    Notice notice;
    notice.kind = kind;
    notice.recipient = recipient;
    notice.reference = Outbox::newOwner();
    request.setRawHeader("X-Client-Reference", notice.reference.toLatin1());
    notice.method = body ? "POST" : "GET";
    notice.url = request.url().toEncoded();
    for (const QByteArray& name : request.rawHeaderList()) notice.headers.append({name, request.rawHeader(name)});
    if (body) notice.body = *body;
    const bool kept = to == To::Someone && !recipient.trimmed().isEmpty();
    perform(request, body, blockInput, serviceName(kind), kept ? journal(notice) : 0);
}

// A client error answers the request itself, and the same request gets the same
// answer: all of 4xx but a timeout of the request (408), too early (425) and too many
// requests (429), which a later attempt may pass.
bool Notifier::refusesForGood(int httpStatus)
{
    return httpStatus >= 400 && httpStatus <= 499 && httpStatus != 408 && httpStatus != 425 && httpStatus != 429;
}

std::optional<ActionError> Notifier::replyError(QNetworkReply* reply, const QString& service, int limitSeconds)
{
    // The transfer's own limit, or the wait's, ends it as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError)
        return ActionError{int(QNetworkReply::TimeoutError), QStringLiteral("The %1 did not answer within %2 seconds").arg(service).arg(limitSeconds)};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400 || (reply->error() == QNetworkReply::NoError && (status < 200 || status > 299)))
        return ActionError{status,
                           QStringLiteral("The %1 answered %2 %3")
                               .arg(service)
                               .arg(status)
                               .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()),
                           refusesForGood(status)};
    if (reply->error() != QNetworkReply::NoError)
        return ActionError{int(reply->error()), QStringLiteral("The %1 could not be reached: %2").arg(service, reply->errorString())};
    return std::nullopt;
}

void Notifier::perform(QNetworkRequest request, const QByteArray* body, bool blockInput, const QString& service, qint64 noticeId)
{
    // The request ends by its own limit (no data moving for that long); the wait's
    // limit is a margin above it.
    request.setTransferTimeout(limitMs());
    QNetworkReply* reply = body ? network().post(request, *body) : network().get(request);
    // A reply left behind by a closing window goes on to its end and then goes; its
    // outcome reaches the outbox whenever it ends.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    const int limitSeconds = limitMs() / 1000;
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [settle = settleOf(noticeId), reply, service, limitSeconds] { settle(replyError(reply, service, limitSeconds)); });
    LocalWait wait(owner_, limitMs() + 2000, blockInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &LocalWait::finish);
    switch (wait.exec()) {
    case LocalWait::End::Done:
        break;
    case LocalWait::End::Closing:
        return; // the window is closing: the request goes on to its end without it
    case LocalWait::End::TimeLimit:
        reply->abort();
        break;
    }
    if (const auto error = replyError(reply, service, limitSeconds)) throw *error;
}

} // namespace k7t
