#include "gateways/notify/Notifier.h"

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

// One network access for the program: a request still under way when its screen
// closes goes on to its end.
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

Notifier::Notifier(const Settings& settings, QWidget* owner) : settings_(settings), owner_(owner) {}

int Notifier::limitMs() const { return qMax(1, settings_.pageWaitSeconds()) * 1000; }

QUrl Notifier::smsAddress(const QString& number, const QString& text) const
{
    return gatewayAddress(settings_.smsGatewayBaseUrl(), "/api/swsendSingle.asp",
                          {{"username", settings_.smsGatewayUser()},
                           {"password", settings_.smsGatewayPassword()},
                           {"sender", settings_.smsSenderId()},
                           {"sendto", number},
                           {"message", text}});
}

QUrl Notifier::whatsAppAddress() const
{
    const QString instance = settings_.whatsAppInstanceId();
    return gatewayAddress(settings_.whatsAppApiBaseUrl(), "/instance" + instance + "/sendMessage",
                          {{"token", settings_.whatsAppToken()}});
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
    QNetworkRequest request(smsAddress(number, text));
    request.setTransferTimeout(limitMs());
    finish(network().get(request), false, QStringLiteral("SMS gateway"));
}

void Notifier::SendWhatsApp(const QString& number, const QString& text)
{
    QNetworkRequest request(whatsAppAddress());
    request.setRawHeader("Content-type", "application/json");
    request.setRawHeader("X-WM-CLIENT-ID", settings_.whatsAppInstanceId().toUtf8());
    request.setTransferTimeout(limitMs());
    finish(network().post(request, whatsAppBody(number, text)), true, QStringLiteral("WhatsApp API"));
}

void Notifier::SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody)
{
    MailTransport transport(settings_.smtpUrl(), settings_.smtpUser(), settings_.smtpPassword(),
                            limitMs());
    transport.send(owner_, MailMessage::compose(settings_.mailFrom(), to, cc, subject, htmlBody));
}

void Notifier::finish(QNetworkReply* reply, bool blockInput, const QString& service)
{
    const ActionError timeLimit{QNetworkReply::TimeoutError,
                                QStringLiteral("The %1 did not answer within %2 seconds").arg(service).arg(limitMs() / 1000)};
    LocalWait wait(owner_, limitMs() + 1000, blockInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    QObject::connect(reply, &QNetworkReply::finished, &wait, &LocalWait::finish);
    if (reply->isFinished()) wait.finish();
    switch (wait.exec()) {
    case LocalWait::End::Done:
        break;
    case LocalWait::End::Closing:
        // The window is closing: the request goes on to its end without it.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return;
    case LocalWait::End::TimeLimit:
        reply->abort();
        reply->deleteLater();
        throw timeLimit;
    }
    reply->deleteLater();
    if (reply->isOpen()) reply->readAll(); // the answer is not used
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The transfer limit cancels a request that gets no answer.
    if (reply->error() == QNetworkReply::OperationCanceledError && status.isNull()) throw timeLimit;
    if (status.toInt() >= 400)
        throw ActionError{status.toInt(), QStringLiteral("The %1 answered %2 %3")
                                              .arg(service)
                                              .arg(status.toInt())
                                              .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())};
    if (reply->error() != QNetworkReply::NoError)
        throw ActionError{int(reply->error()), QStringLiteral("The %1 could not be reached: %2").arg(service, reply->errorString())};
}

} // namespace k7t
