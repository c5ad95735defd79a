#include "RawSends.h"

#include <cstdio>
#include <curl/curl.h>

namespace k7t::bench {

namespace {

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

struct Reading {
    const QByteArray* text;
    qsizetype at = 0;
};

size_t readMessage(char* into, size_t size, size_t count, void* from)
{
    auto* r = static_cast<Reading*>(from);
    const qsizetype n = qMin<qsizetype>(qsizetype(size * count), r->text->size() - r->at);
    memcpy(into, r->text->constData() + r->at, size_t(n));
    r->at += n;
    return size_t(n);
}

} // namespace

RawSends::RawSends() : http_(curl_easy_init())
{
    curl_easy_setopt(http_, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(http_, CURLOPT_NOSIGNAL, 1L);
}

RawSends::~RawSends() { curl_easy_cleanup(http_); }

void RawSends::perform(CURL* curl, const char* what)
{
    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) std::fprintf(stderr, "raw %s: %s\n", what, curl_easy_strerror(code));
}

void RawSends::get(const QUrl& url)
{
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(http_, CURLOPT_URL, address.constData());
    curl_easy_setopt(http_, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(http_, CURLOPT_HTTPHEADER, nullptr);
    perform(http_, "GET");
}

void RawSends::postJson(const QUrl& url, const QList<QByteArray>& headers, const QByteArray& body)
{
    const QByteArray address = url.toEncoded();
    curl_slist* list = nullptr;
    for (const QByteArray& h : headers) list = curl_slist_append(list, h.constData());
    curl_easy_setopt(http_, CURLOPT_URL, address.constData());
    curl_easy_setopt(http_, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(http_, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(http_, CURLOPT_POSTFIELDSIZE, long(body.size()));
    perform(http_, "POST");
    curl_easy_setopt(http_, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(list);
}

void RawSends::mail(const QByteArray& smtpUrl, const QByteArray& from, const QList<QByteArray>& recipients, const QByteArray& message)
{
    CURL* curl = curl_easy_init();
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : recipients) rcpt = curl_slist_append(rcpt, r.constData());
    Reading reading{&message};
    curl_easy_setopt(curl, CURLOPT_URL, smtpUrl.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &reading);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    perform(curl, "mail");
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
}

} // namespace k7t::bench
