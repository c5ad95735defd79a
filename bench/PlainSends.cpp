#include "PlainSends.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

namespace k7t::bench {

void PlainSends::wait(QNetworkReply* reply, const char* what)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (reply->error() != QNetworkReply::NoError) std::fprintf(stderr, "plain %s: %s\n", what, qPrintable(reply->errorString()));
    reply->deleteLater();
}

void PlainSends::get(const QUrl& url) { wait(access_.get(QNetworkRequest(url)), "GET"); }

void PlainSends::postJson(const QUrl& url, const QList<QByteArray>& headers, const QByteArray& body)
{
    QNetworkRequest request(url);
    for (const QByteArray& h : headers) {
        const qsizetype colon = h.indexOf(':');
        request.setRawHeader(h.left(colon).trimmed(), h.mid(colon + 1).trimmed());
    }
    wait(access_.post(request, body), "POST");
}

} // namespace k7t::bench
