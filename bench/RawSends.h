#pragma once
// The notices of the fault screen sent the plainest way, for the raw side of the
// benchmarks: blocking libcurl transfers, one HTTP connection kept open for the SMS
// and WhatsApp requests as a browser would, one SMTP session per mail.
#include <QByteArray>
#include <QList>
#include <QUrl>

typedef void CURL;

namespace k7t::bench {

class RawSends {
public:
    RawSends();
    ~RawSends();
    RawSends(const RawSends&) = delete;
    RawSends& operator=(const RawSends&) = delete;

    void get(const QUrl& url);
    void postJson(const QUrl& url, const QList<QByteArray>& headers, const QByteArray& body);
    // `message`: the headers and the body, as the mail goes over the wire.
    void mail(const QByteArray& smtpUrl, const QByteArray& from, const QList<QByteArray>& recipients, const QByteArray& message);

private:
    void perform(CURL* curl, const char* what);
    CURL* http_;
};

} // namespace k7t::bench
