#include "gateways/notify/MailTransport.h"

#include "core/ActionError.h"
#include "gateways/CurlTransfer.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <memory>

namespace k7t {

namespace {

// A header value on one line: a line break in a value would start a header of its own.
QString oneLine(QString text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    text.replace(lineBreaks, QStringLiteral(" "));
    return text;
}

// RFC 2047 encoded words for a header text that is not plain ASCII.
QByteArray headerText(const QString& text)
{
    const QString line = oneLine(text);
    bool ascii = true;
    for (QChar c : line) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii) return line.toLatin1();
    QByteArrayList words;
    QString chunk;
    for (int i = 0; i < line.size(); ++i) {
        chunk += line.at(i);
        // Keep surrogate pairs together and each word within the line length.
        if (chunk.toUtf8().size() >= 42 && !line.at(i).isHighSurrogate()) {
            words << "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
            chunk.clear();
        }
    }
    if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
    return words.join("\r\n ");
}

// The mailbox part of "Name <box@host>" or the text itself.
QString mailbox(const QString& address)
{
    const int open = address.lastIndexOf('<');
    const int close = address.lastIndexOf('>');
    if (open >= 0 && close > open) return address.mid(open + 1, close - open - 1).trimmed();
    return address.trimmed();
}

// The whole message as it goes over the wire: the headers, then the HTML body in
// base64 lines of 76 characters, one part, as a mail client writes an HTML mail.
QByteArray wireText(const MailMessage& message)
{
    QByteArray text = message.headers.join("\r\n");
    text += "\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray body = message.html.toBase64();
    for (qsizetype at = 0; at < body.size(); at += 76) text += body.mid(at, 76) + "\r\n";
    return text;
}

} // namespace

QStringList MailMessage::addresses(const QString& list)
{
    QStringList out;
    for (const QString& part : list.split(';')) {
        const QString address = oneLine(part).trimmed();
        if (!address.isEmpty()) out << address;
    }
    return out;
}

MailMessage MailMessage::compose(const QString& from, const QString& to, const QString& cc, const QString& subject,
                                 const QString& htmlBody)
{
    MailMessage m;
    m.from = oneLine(from).trimmed();
    m.to = addresses(to);
    m.cc = addresses(cc);
    m.headers << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    m.headers << "From: " + headerText(m.from);
    if (!m.to.isEmpty()) m.headers << "To: " + headerText(m.to.join(", "));
    if (!m.cc.isEmpty()) m.headers << "Cc: " + headerText(m.cc.join(", "));
    m.headers << "Subject: " + headerText(subject);
    const QString host = m.from.section('@', 1).remove('>').trimmed();
    m.headers << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@"
                     + (host.isEmpty() ? QByteArray("k7t.local") : host.toLatin1()) + ">";
    m.html = htmlBody.toUtf8();
    return m;
}

MailTransport::MailTransport(QString url, QString user, QString password, int limitMs)
    : url_(std::move(url)), user_(std::move(user)), password_(std::move(password)), limitMs_(limitMs)
{
}

void MailTransport::send(QWidget* owner, const MailMessage& message) const
{
    if (message.to.isEmpty() && message.cc.isEmpty()) throw ActionError{-1, QStringLiteral("The mail has no recipient")};
    QList<QByteArray> recipients;
    for (const QString& r : message.to + message.cc) recipients << ("<" + mailbox(r) + ">").toUtf8();

    auto t = std::make_shared<CurlTransfer>();
    CURL* curl = t->handle();
    curl_easy_setopt(curl, CURLOPT_URL, t->keep(url_.toUtf8()).constData());
    if (!user_.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, t->keep(user_.toUtf8()).constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, t->keep(password_.toUtf8()).constData());
    }
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, t->keep(("<" + mailbox(message.from) + ">").toUtf8()).constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, t->list(recipients));
    t->upload(wireText(message));
    // The operator's input is blocked until the server has taken the mail; the window paints.
    switch (CurlTransfer::run(t, owner, limitMs_, QEventLoop::ExcludeUserInputEvents)) {
    case CurlTransfer::End::Done:
        break;
    case CurlTransfer::End::Closing:
        return; // the window is closing: the mail goes on without it
    case CurlTransfer::End::TimeLimit:
        throw ActionError{CURLE_OPERATION_TIMEDOUT,
                          QStringLiteral("The mail could not be sent through %1: no answer within %2 seconds").arg(url_).arg(limitMs_ / 1000)};
    }
    if (t->result() != CURLE_OK) {
        QString text = QStringLiteral("The mail could not be sent through %1: %2").arg(url_, t->errorText());
        if (const long reply = t->response()) text += QStringLiteral(" (server reply %1)").arg(reply);
        throw ActionError{t->result(), text};
    }
}

} // namespace k7t
