#pragma once
// The SMS and WhatsApp requests sent the plainest Qt way, for the plain side of the
// benchmarks: Qt's network access, each request waited for in a local event loop.
#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QUrl>

namespace k7t::bench {

class PlainSends {
public:
    void get(const QUrl& url);
    void postJson(const QUrl& url, const QList<QByteArray>& headers, const QByteArray& body);

private:
    void wait(QNetworkReply* reply, const char* what);
    QNetworkAccessManager access_;
};

} // namespace k7t::bench
