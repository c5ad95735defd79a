#include "gateways/notify/Notifier.h"

#include "core/AppContext.h"
#include "core/LocalWait.h"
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

// The program's one network access manager of the user-interface thread, as Qt
// advises; it keeps connections to a server open between requests.
QNetworkAccessManager& network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

// A text as a JSON string, quotes and escapes included, written by Qt's JSON writer.
QByteArray jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

Notifier::Notifier(AppContext& app, QWidget* owner) : app_(app), owner_(owner) {}

int Notifier::limitMs() const { return qMax(1, app_.settings().pageWaitSeconds()) * 1000; }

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

void Notifier::SendSms(const QString& number, const QString& text)
{
    perform(QNetworkRequest(smsAddress(number, text)), nullptr, false, QStringLiteral("SMS gateway"));
}

void Notifier::SendWhatsApp(const QString& number, const QString& text)
{
    QNetworkRequest request(whatsAppAddress());
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("X-WM-CLIENT-ID", app_.settings().whatsAppInstanceId().toUtf8());
    const QByteArray body = whatsAppBody(number, text);
    perform(request, &body, true, QStringLiteral("WhatsApp API"));
}

void Notifier::SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody)
{
    const Settings& s = app_.settings();
    MailTransport transport(s.smtpUrl(), s.smtpUser(), s.smtpPassword(), limitMs());
    transport.send(owner_, MailMessage::compose(s.mailFrom(), to, cc, subject, htmlBody, app_.clock().now()));
}

void Notifier::perform(QNetworkRequest request, const QByteArray* body, bool blockInput, const QString& service)
{
    // The request ends by its own limit (no data moving for that long); the wait's
    // limit is a margin above it.
    request.setTransferTimeout(limitMs());
    QNetworkReply* reply = body ? network().post(request, *body) : network().get(request);
    // A reply left behind by a closing window goes on to its end and then goes.
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    LocalWait wait(owner_, limitMs() + 2000, blockInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &LocalWait::finish);
    const ActionError timeLimit{int(QNetworkReply::TimeoutError),
                                QStringLiteral("The %1 did not answer within %2 seconds").arg(service).arg(limitMs() / 1000)};
    switch (wait.exec()) {
    case LocalWait::End::Done:
        break;
    case LocalWait::End::Closing:
        return; // the window is closing: the request goes on to its end without it
    case LocalWait::End::TimeLimit:
        reply->abort();
        throw timeLimit;
    }
    // The transfer's own limit ends it as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError) throw timeLimit;
    if (const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); status >= 400)
        throw ActionError{status, QStringLiteral("The %1 answered %2 %3")
                                      .arg(service)
                                      .arg(status)
                                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())};
    if (reply->error() != QNetworkReply::NoError)
        throw ActionError{int(reply->error()), QStringLiteral("The %1 could not be reached: %2").arg(service, reply->errorString())};
}

} // namespace k7t
