#pragma once
// The notification gateways: SMS over the SMS gateway's web address, WhatsApp over
// the messaging API (both through Qt's network access), e-mail over SMTP.
//
// A failure (network error, an HTTP error answer, no answer within the time limit,
// an SMTP server that cannot be reached or refuses the mail) reaches the caller as
// ActionError; callers that ignore errors catch it themselves. Every request is
// bounded by the PageWaitSeconds setting.
#include "core/ActionError.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

class QNetworkRequest;

namespace k7t {

class AppContext;

class Notifier {
public:
    // `owner`: a widget of the screen that sends; its window does not close under a
    // send that is still waiting. The mail's date comes from the program's clock.
    explicit Notifier(AppContext& app, QWidget* owner = nullptr);

    // GET of the gateway's send address; waits for the answer while serving the
    // window's events. The answer page is not read.
    void SendSms(const QString& number, const QString& text);
    // POST of {"phone": ..., "body": ...}; blocks the operator's input until the
    // answer has arrived. The answer is not read.
    void SendWhatsApp(const QString& number, const QString& text);
    // Several addresses in `to` and `cc` are separated by ";"; each may be written
    // "Name <address>".
    void SendMail(const QString& to, const QString& cc, const QString& subject, const QString& htmlBody);

    // The requests as they go out.
    QUrl smsAddress(const QString& number, const QString& text) const;
    QUrl whatsAppAddress() const;
    static QByteArray whatsAppBody(const QString& number, const QString& text);

private:
    int limitMs() const;
    // Sends the request (a POST when `body` is given) and throws when it failed;
    // `blockInput` keeps the operator's input out meanwhile.
    void perform(QNetworkRequest request, const QByteArray* body, bool blockInput, const QString& service);

    AppContext& app_;
    QPointer<QWidget> owner_;
};

} // namespace k7t
