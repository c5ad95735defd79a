#include "gateways/notify/MailTransport.h"

#include "core/ActionError.h"
#include "core/LocalWait.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>
#include <QUuid>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace k7t {

namespace {

// A header value on one line: a line break in a value would start a header of its own.
QString oneLine(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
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

struct Outcome {
    CURLcode code = CURLE_OK;
    long response = 0;
    QString detail;
};

// The message as libcurl's MIME structure: the headers, then the HTML body as the
// one part, base64-encoded by libcurl.
CURLcode buildMime(CURL* curl, curl_mime* mime, const MailMessage& message, curl_slist** headers)
{
    for (const QByteArray& h : message.headers) *headers = curl_slist_append(*headers, h.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, *headers);
    curl_mimepart* part = curl_mime_addpart(mime);
    if (!part) return CURLE_OUT_OF_MEMORY;
    CURLcode code = curl_mime_data(part, message.html.constData(), size_t(message.html.size()));
    if (code == CURLE_OK) code = curl_mime_type(part, "text/html; charset=UTF-8");
    if (code == CURLE_OK) code = curl_mime_encoder(part, "base64");
    if (code == CURLE_OK) code = curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    return code;
}

// One SMTP transfer; runs on a worker thread.
Outcome transfer(const QByteArray& url, const QByteArray& user, const QByteArray& password, const QByteArray& from,
                 const QList<QByteArray>& recipients, const MailMessage& message, long limitMs)
{
    Outcome outcome;
    CURL* curl = curl_easy_init();
    if (!curl) {
        outcome.code = CURLE_FAILED_INIT;
        return outcome;
    }
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : recipients) rcpt = curl_slist_append(rcpt, r.constData());
    curl_slist* headers = nullptr;
    curl_mime* mime = curl_mime_init(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limitMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    outcome.code = mime ? buildMime(curl, mime, message, &headers) : CURLE_OUT_OF_MEMORY;
    if (outcome.code == CURLE_OK) outcome.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &outcome.response);
    outcome.detail = QString::fromUtf8(error[0] ? error : curl_easy_strerror(outcome.code));
    curl_easy_cleanup(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(rcpt);
    return outcome;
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
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    QList<QByteArray> recipients;
    for (const QString& r : message.to + message.cc) recipients << ("<" + mailbox(r) + ">").toUtf8();
    const QByteArray from = ("<" + mailbox(message.from) + ">").toUtf8();
    auto outcome = std::make_shared<Outcome>();
    QThread* worker = QThread::create([=, url = url_.toUtf8(), user = user_.toUtf8(), password = password_.toUtf8(),
                                       limit = long(limitMs_)] {
        *outcome = transfer(url, user, password, from, recipients, message, limit);
    });
    // The transfer has its own time limit; the window paints meanwhile.
    LocalWait wait(owner, limitMs_ + 2000, QEventLoop::ExcludeUserInputEvents);
    QObject::connect(worker, &QThread::finished, &wait, &LocalWait::finish);
    worker->start();
    if (wait.exec() != LocalWait::End::Done) worker->wait(); // ends by the transfer's limit
    delete worker;

    if (outcome->code != CURLE_OK) {
        QString text = QStringLiteral("The mail could not be sent through %1: %2").arg(url_, outcome->detail);
        if (outcome->response) text += QStringLiteral(" (server reply %1)").arg(outcome->response);
        throw ActionError{int(outcome->code), text};
    }
}

} // namespace k7t
