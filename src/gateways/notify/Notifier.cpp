#include "gateways/notify/Notifier.h"

#include "core/Settings.h"
#include "gateways/CurlTransfer.h"
#include "gateways/GatewayAddress.h"
#include "gateways/notify/MailTransport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <curl/curl.h>

namespace k7t {

namespace {

// An HTTP request as a browser makes it: redirects followed, the answer read and
// dropped.
std::shared_ptr<CurlTransfer> request(const QUrl& url)
{
    auto t = std::make_shared<CurlTransfer>();
    CURL* curl = t->handle();
    curl_easy_setopt(curl, CURLOPT_URL, t->keep(url.toEncoded()).constData());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
    return t;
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
    perform(request(smsAddress(number, text)), false, QStringLiteral("SMS gateway"));
}

void Notifier::SendWhatsApp(const QString& number, const QString& text)
{
    const std::shared_ptr<CurlTransfer> t = request(whatsAppAddress());
    CURL* curl = t->handle();
    // "Expect:" keeps a long message from waiting for a go-ahead the API may never give.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER,
                     t->list({"Content-type: application/json", "X-WM-CLIENT-ID: " + settings_.whatsAppInstanceId().toUtf8(), "Expect:"}));
    const QByteArray& body = t->keep(whatsAppBody(number, text));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    perform(t, true, QStringLiteral("WhatsApp API"));
}

void Notifier::SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody)
{
    MailTransport transport(settings_.smtpUrl(), settings_.smtpUser(), settings_.smtpPassword(),
                            limitMs());
    transport.send(owner_, MailMessage::compose(settings_.mailFrom(), to, cc, subject, htmlBody));
}

void Notifier::perform(const std::shared_ptr<CurlTransfer>& transfer, bool blockInput, const QString& service)
{
    const ActionError timeLimit{CURLE_OPERATION_TIMEDOUT,
                                QStringLiteral("The %1 did not answer within %2 seconds").arg(service).arg(limitMs() / 1000)};
    switch (CurlTransfer::run(transfer, owner_, limitMs(), blockInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents)) {
    case CurlTransfer::End::Done:
        break;
    case CurlTransfer::End::Closing:
        return; // the window is closing: the request goes on to its end without it
    case CurlTransfer::End::TimeLimit:
        throw timeLimit;
    }
    if (transfer->result() == CURLE_OPERATION_TIMEDOUT) throw timeLimit;
    if (const long status = transfer->response(); status >= 400)
        throw ActionError{int(status), QStringLiteral("The %1 answered %2 %3").arg(service).arg(status).arg(transfer->reason())};
    if (transfer->result() != CURLE_OK)
        throw ActionError{transfer->result(), QStringLiteral("The %1 could not be reached: %2").arg(service, transfer->errorText())};
}

} // namespace k7t
