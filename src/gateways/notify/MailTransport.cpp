// GLib's headers first: they name members "signals", which Qt's headers make a keyword.
#include <gmime/gmime.h>

#include "gateways/notify/MailTransport.h"

#include "core/ActionError.h"
#include "core/AddressList.h"
#include "widgets/LocalWait.h"

#include <QCoreApplication>
#include <QThread>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace k7t {

namespace {

// GLib's reference counting and freeing, as unique pointers.
struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using Ref = std::unique_ptr<T, Unref>;
struct Free {
    void operator()(gpointer p) const { g_free(p); }
};
using GText = std::unique_ptr<char, Free>;

void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_mime_init();
        curl_global_init(CURL_GLOBAL_DEFAULT);
    });
}

// A header value on one line: a line break in a value would start a header of its own.
QString oneLine(QString text)
{
    for (QChar& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text;
}

// The mailboxes of one entry ("box@host", "Name <box@host>", "\"Name, Title\" <box@host>").
void addEntry(InternetAddressList* into, const QString& entry)
{
    Ref<InternetAddressList> parsed(internet_address_list_parse(nullptr, entry.toUtf8().constData()));
    int added = 0;
    for (int i = 0; parsed && i < internet_address_list_length(parsed.get()); ++i) {
        InternetAddress* a = internet_address_list_get_address(parsed.get(), i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(a) || !*internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a))) continue;
        internet_address_list_add(into, a);
        ++added;
    }
    if (added == 0) throw ActionError{-1, QStringLiteral("The mail was not sent: \"%1\" is no mail address").arg(entry)};
}

// The bare addresses of a header's list, as the server takes them.
void addEnvelope(QByteArrayList& into, InternetAddressList* list)
{
    for (int i = 0; i < internet_address_list_length(list); ++i)
        into << QByteArray(internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(list, i))));
}

GDateTime* gDateTime(const QDateTime& t)
{
    GTimeZone* zone = g_time_zone_new_offset(t.offsetFromUtc());
    const QDate d = t.date();
    const QTime h = t.time();
    GDateTime* date = g_date_time_new(zone, d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second());
    g_time_zone_unref(zone);
    return date;
}

} // namespace

QStringList MailMessage::addresses(const QString& list) { return addressList::entries(oneLine(list)); }

MailMessage MailMessage::compose(const QString& from, const QString& to, const QString& cc, const QString& subject,
                                 const QString& htmlBody, const QDateTime& date, const QString& reference)
{
    initialise();
    Ref<GMimeMessage> message(g_mime_message_new(TRUE));
    const struct {
        GMimeAddressType type;
        QStringList entries;
    } lists[] = {{GMIME_ADDRESS_TYPE_FROM, addresses(from).mid(0, 1)},
                 {GMIME_ADDRESS_TYPE_TO, addresses(to)},
                 {GMIME_ADDRESS_TYPE_CC, addresses(cc)}};
    MailMessage m;
    for (const auto& [type, entries] : lists) {
        InternetAddressList* list = g_mime_message_get_addresses(message.get(), type);
        for (const QString& entry : entries) addEntry(list, entry);
        if (type == GMIME_ADDRESS_TYPE_FROM) {
            if (internet_address_list_length(list) == 0) throw ActionError{-1, QStringLiteral("The mail was not sent: MailFrom holds no address")};
            m.envelopeFrom = internet_address_mailbox_get_idn_addr(INTERNET_ADDRESS_MAILBOX(internet_address_list_get_address(list, 0)));
        } else {
            addEnvelope(m.envelopeTo, list);
        }
    }
    if (m.envelopeTo.isEmpty()) throw ActionError{-1, QStringLiteral("The mail has no recipient")};

    g_mime_message_set_subject(message.get(), oneLine(subject).toUtf8().constData(), "utf-8");
    GDateTime* when = gDateTime(date);
    g_mime_message_set_date(message.get(), when);
    g_date_time_unref(when);
    const QByteArray host = m.envelopeFrom.mid(m.envelopeFrom.lastIndexOf('@') + 1);
    const QByteArray domain = host.isEmpty() || !m.envelopeFrom.contains('@') ? QByteArray("k7t.local") : host;
    if (reference.isEmpty()) {
        GText id(g_mime_utils_generate_message_id(domain.constData()));
        g_mime_message_set_message_id(message.get(), id.get());
    } else {
        g_mime_message_set_message_id(message.get(), (reference.toLatin1() + '@' + domain).constData());
    }

    // One HTML part in base64, as a mail client writes an HTML mail: a body line of any
    // length goes over the wire in lines of 76 characters.
    Ref<GMimeTextPart> body(g_mime_text_part_new_with_subtype("html"));
    g_mime_text_part_set_text(body.get(), htmlBody.toUtf8().constData());
    g_mime_text_part_set_charset(body.get(), "utf-8");
    g_mime_part_set_content_encoding(GMIME_PART(body.get()), GMIME_CONTENT_ENCODING_BASE64);
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));

    GMimeFormatOptions* format = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    GText text(g_mime_object_to_string(GMIME_OBJECT(message.get()), format));
    g_mime_format_options_free(format);
    m.text = QByteArray(text.get());
    return m;
}

MailTransport::MailTransport(QString url, QString user, QString password, int limitMs)
    : url_(std::move(url)), user_(std::move(user)), password_(std::move(password)), limitMs_(limitMs)
{
}

namespace {

// One SMTP session, run by libcurl on a thread of its own; shared with the thread,
// which may outlive a caller whose window closed.
struct Session {
    QByteArray url, user, password, from, text;
    QByteArrayList to;
    bool tlsOnly = false;
    long limitMs = 0;
    qsizetype sent = 0;
    CURLcode result = CURLE_FAILED_INIT;
    long reply = 0;
    QByteArrayList replyLines; // the server's reply lines during the transfer, as it wrote them
    bool transferring = false;
    char error[CURL_ERROR_SIZE] = {};
    CURL* curl = nullptr;
    curl_slist* rcpt = nullptr;

    static size_t read(char* into, size_t size, size_t count, void* self)
    {
        auto* s = static_cast<Session*>(self);
        const qsizetype n = qMin(qsizetype(size * count), s->text.size() - s->sent);
        memcpy(into, s->text.constData() + s->sent, size_t(n));
        s->sent += n;
        return size_t(n);
    }

    // What the server says reaches this as "header" data, up to the end of the transfer
    // (the close's QUIT and its answer are not kept).
    static int heard(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* s = static_cast<Session*>(self);
        if (type != CURLINFO_HEADER_IN || !s->transferring) return 0;
        for (const QByteArray& line : QByteArray(data, qsizetype(size)).split('\n'))
            if (!line.trimmed().isEmpty()) s->replyLines << line.trimmed();
        return 0;
    }

    // The server's words for its reply `code`: the last line that carries it.
    QString replyText(long code) const
    {
        const QByteArray number = QByteArray::number(code);
        for (auto line = replyLines.crbegin(); line != replyLines.crend(); ++line)
            if (line->startsWith(number)) return QString::fromUtf8(*line);
        return {};
    }

    // Up to the server's answer after DATA, or the limit.
    void perform()
    {
        curl = curl_easy_init();
        for (const QByteArray& r : to) rcpt = curl_slist_append(rcpt, ("<" + r + ">").constData());
        const QByteArray mailFrom = "<" + from + ">";
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Session::heard);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L); // to the function above, not to the console
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limitMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
        // Bounds the wait for the answer to QUIT when the session closes, which the
        // session's own limit does not cover.
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long((limitMs + 999) / 1000));
        if (!user.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(tlsOnly ? CURLUSESSL_ALL : CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, mailFrom.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Session::read);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        transferring = true;
        result = curl_easy_perform(curl);
        transferring = false;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply);
    }

    // QUIT and the connection's close. A server that took the mail late (after the
    // limit) answers QUIT only then: this waits for it, up to the limit again.
    void close()
    {
        curl_easy_cleanup(curl);
        curl_slist_free_all(rcpt);
    }
};

ActionError noAnswer(const QString& url, long limitMs)
{
    return ActionError{CURLE_OPERATION_TIMEDOUT,
                       QStringLiteral("The mail could not be sent through %1: no answer within %2 seconds").arg(url).arg(limitMs / 1000)};
}

// A finished session as the caller learns it: nothing when the server took the mail.
std::optional<ActionError> outcome(const Session& s, const QString& url)
{
    if (s.result == CURLE_OPERATION_TIMEDOUT) return noAnswer(url, s.limitMs);
    if (s.result == CURLE_USE_SSL_FAILED)
        return ActionError{s.result, QStringLiteral("The mail was not sent: the mail server %1 offers no encrypted connection (STARTTLS), "
                                                    "and the password of SmtpUser is only ever sent encrypted")
                                         .arg(url)};
    if (s.result != CURLE_OK) {
        QString text = QStringLiteral("The mail could not be sent through %1: %2")
                           .arg(url, QString::fromUtf8(s.error[0] ? s.error : curl_easy_strerror(s.result)));
        // The server's own words when its last reply was the refusal.
        if (const QString words = s.replyText(s.reply); !words.isEmpty()) text += QStringLiteral(" (server reply: %1)").arg(words);
        else if (s.reply) text += QStringLiteral(" (server reply %1)").arg(s.reply);
        // 5xx refuses the mail for good (a mailbox that does not exist, a message the
        // server will not take); 4xx is for now (busy, greylisted, out of room).
        return ActionError{s.result, text, s.reply >= 500 && s.reply <= 599};
    }
    return std::nullopt;
}

} // namespace

QThread* MailTransport::transfer(const MailMessage& message, QObject* context, const Outcome& done) const
{
    initialise();
    auto s = std::make_shared<Session>();
    s->url = url_.toUtf8();
    s->user = user_.toUtf8();
    s->password = password_.toUtf8();
    s->tlsOnly = !user_.isEmpty();
    s->limitMs = limitMs_;
    s->from = message.envelopeFrom;
    s->to = message.envelopeTo;
    s->text = message.text;
    QThread* thread = QThread::create([s] { s->perform(); });
    QObject::connect(thread, &QThread::finished, context, [s, url = url_, done] { done(outcome(*s, url)); });
    // The outcome is known before the session closes; its close goes on by itself.
    QObject::connect(thread, &QThread::finished, QCoreApplication::instance(), [s] {
        QThread* closing = QThread::create([s] { s->close(); });
        QObject::connect(closing, &QThread::finished, closing, &QObject::deleteLater);
        closing->start();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return thread;
}

void MailTransport::send(QWidget* owner, const MailMessage& message, const Outcome& settled) const
{
    // The session is shared with its thread, which may outlive a caller whose window closed.
    auto result = std::make_shared<std::optional<ActionError>>();
    QThread* thread = transfer(message, QCoreApplication::instance(), [result, settled](const std::optional<ActionError>& error) {
        *result = error;
        if (settled) settled(error);
    });
    // The operator's input is blocked until the server has taken the mail; the window
    // paints meanwhile. The session ends by its own limit; the wait's is a margin above.
    LocalWait wait(owner, limitMs_ + 2000, QEventLoop::ExcludeUserInputEvents);
    QObject::connect(thread, &QThread::finished, &wait, &LocalWait::finish);
    thread->start();
    switch (wait.exec()) {
    case LocalWait::End::Done:
        break;
    case LocalWait::End::Closing:
        return; // the window is closing: the mail goes on without it
    case LocalWait::End::TimeLimit:
        throw noAnswer(url_, limitMs_);
    }
    if (*result) throw **result;
}

} // namespace k7t
