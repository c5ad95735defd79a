#pragma once
// One libcurl transfer of the outside-world gateways (an HTTP request, an SMTP mail).
// Every transfer of the program runs on the user-interface thread under one multi
// handle, whose sockets and timer are watched by the event loop: a window keeps
// painting while it waits on a transfer, no thread is started or handed over to (on
// loopback those hand-offs took several times as long as a request itself), and
// connections stay open between transfers to the same server.
#include <QByteArray>
#include <QEventLoop>
#include <QList>
#include <QString>
#include <array>
#include <list>
#include <memory>
#include <vector>

class QWidget;
struct curl_slist;
typedef void CURL;

namespace k7t {

class LocalWait;

class CurlTransfer {
public:
    CurlTransfer();
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    // The easy handle, for the caller's options.
    CURL* handle() const { return curl_; }
    // A list (headers, recipients) and data (a request body) that live as long as the
    // transfer.
    curl_slist* list(const QList<QByteArray>& items);
    const QByteArray& keep(const QByteArray& data);
    // Sends `data` as the upload (a mail's text).
    void upload(const QByteArray& data);

    enum class End { Done, TimeLimit, Closing };
    // Runs the transfer within `limitMs` (connecting included) while the window of
    // `owner` serves events as LocalWait does with `flags`. Closing: the window began
    // to close; the transfer goes on to its end without the caller.
    static End run(const std::shared_ptr<CurlTransfer>& transfer, QWidget* owner, int limitMs, QEventLoop::ProcessEventsFlags flags);

    // After Done: libcurl's result (0 when the transfer went through), the server's
    // last answer code (HTTP status, SMTP reply), the reason phrase of an HTTP status
    // line, and libcurl's words for a failure.
    int result() const { return result_; }
    long response() const;
    QString reason() const;
    QString errorText() const;

private:
    friend class CurlDriver;
    void end(int result);
    static size_t header(char* data, size_t size, size_t count, void* self);
    static size_t read(char* into, size_t size, size_t count, void* self);

    CURL* curl_;
    std::vector<curl_slist*> lists_;
    std::list<QByteArray> kept_;
    QByteArray upload_;
    qsizetype uploaded_ = 0;
    std::array<char, 256> error_{}; // CURL_ERROR_SIZE
    QByteArray statusLine_;
    int result_ = -1;
    LocalWait* wait_ = nullptr;
};

} // namespace k7t
