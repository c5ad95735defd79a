#include "gateways/CurlTransfer.h"

#include "core/LocalWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <curl/curl.h>
#include <map>

static_assert(CURL_ERROR_SIZE == 256, "the error buffer of CurlTransfer");

namespace k7t {

// The program's one multi handle, driven by the event loop of the user-interface
// thread: a notifier per socket that libcurl asks to watch, one timer for its time-outs.
class CurlDriver : public QObject {
public:
    static CurlDriver& instance()
    {
        static QPointer<CurlDriver> driver;
        if (!driver) driver = new CurlDriver(QCoreApplication::instance());
        return *driver;
    }

    void start(const std::shared_ptr<CurlTransfer>& t)
    {
        running_[t->handle()] = t;
        if (curl_multi_add_handle(multi_, t->handle()) != CURLM_OK) {
            running_.erase(t->handle());
            t->end(CURLE_FAILED_INIT);
            return;
        }
        // Begun at once (a request on a kept connection goes out now) rather than at
        // the zero timer that adding set, one turn of the event loop later.
        act(CURL_SOCKET_TIMEOUT, 0);
    }

    void stop(CurlTransfer* t)
    {
        if (running_.erase(t->handle())) curl_multi_remove_handle(multi_, t->handle());
    }

private:
    struct Watch {
        QPointer<QSocketNotifier> read, write;
    };

    explicit CurlDriver(QObject* parent) : QObject(parent)
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &CurlDriver::onSocket);
        curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &CurlDriver::onTimer);
        curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    }

    ~CurlDriver() override
    {
        for (const auto& [handle, transfer] : running_) curl_multi_remove_handle(multi_, handle);
        running_.clear();
        curl_multi_cleanup(multi_);
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
    {
        auto* d = static_cast<CurlDriver*>(self);
        Watch& w = d->watches_[socket];
        if (what == CURL_POLL_REMOVE) {
            // A notifier may be the one whose signal runs this: it goes when the loop is back.
            for (QSocketNotifier* n : {w.read.data(), w.write.data()})
                if (n) {
                    n->setEnabled(false);
                    n->deleteLater();
                }
            d->watches_.erase(socket);
            return 0;
        }
        d->watch(w.read, socket, QSocketNotifier::Read, CURL_CSELECT_IN, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        d->watch(w.write, socket, QSocketNotifier::Write, CURL_CSELECT_OUT, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        return 0;
    }

    void watch(QPointer<QSocketNotifier>& notifier, curl_socket_t socket, QSocketNotifier::Type type, int flag, bool on)
    {
        if (on && !notifier) {
            notifier = new QSocketNotifier(qintptr(socket), type, this);
            connect(notifier, &QSocketNotifier::activated, this, [this, socket, flag] { act(socket, flag); });
        }
        if (notifier) notifier->setEnabled(on);
    }

    static int onTimer(CURLM*, long ms, void* self)
    {
        auto* d = static_cast<CurlDriver*>(self);
        if (ms < 0) d->timer_.stop();
        else d->timer_.start(int(qMin<long>(ms, 24L * 3600 * 1000)));
        return 0;
    }

    void act(curl_socket_t socket, int flags)
    {
        int running = 0;
        curl_multi_socket_action(multi_, socket, flags, &running);
        int left = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &left)) {
            if (m->msg != CURLMSG_DONE) continue;
            CURL* handle = m->easy_handle;
            const int result = m->data.result;
            curl_multi_remove_handle(multi_, handle);
            const auto it = running_.find(handle);
            if (it == running_.end()) continue;
            const std::shared_ptr<CurlTransfer> transfer = it->second;
            running_.erase(it);
            transfer->end(result);
        }
    }

    CURLM* multi_ = nullptr;
    QTimer timer_;
    std::map<curl_socket_t, Watch> watches_;
    std::map<CURL*, std::shared_ptr<CurlTransfer>> running_; // kept alive until they end
};

CurlTransfer::CurlTransfer() : curl_(curl_easy_init())
{
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_.data());
    curl_easy_setopt(curl_, CURLOPT_HEADERFUNCTION, &CurlTransfer::header);
    curl_easy_setopt(curl_, CURLOPT_HEADERDATA, this);
}

CurlTransfer::~CurlTransfer()
{
    curl_easy_cleanup(curl_);
    for (curl_slist* l : lists_) curl_slist_free_all(l);
}

curl_slist* CurlTransfer::list(const QList<QByteArray>& items)
{
    curl_slist* l = nullptr;
    for (const QByteArray& item : items) l = curl_slist_append(l, item.constData());
    lists_.push_back(l);
    return l;
}

const QByteArray& CurlTransfer::keep(const QByteArray& data)
{
    kept_.push_back(data);
    return kept_.back();
}

void CurlTransfer::upload(const QByteArray& data)
{
    upload_ = data;
    uploaded_ = 0;
    curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &CurlTransfer::read);
    curl_easy_setopt(curl_, CURLOPT_READDATA, this);
    curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
}

size_t CurlTransfer::read(char* into, size_t size, size_t count, void* self)
{
    auto* t = static_cast<CurlTransfer*>(self);
    const qsizetype n = qMin(qsizetype(size * count), t->upload_.size() - t->uploaded_);
    memcpy(into, t->upload_.constData() + t->uploaded_, size_t(n));
    t->uploaded_ += n;
    return size_t(n);
}

CurlTransfer::End CurlTransfer::run(const std::shared_ptr<CurlTransfer>& t, QWidget* owner, int limitMs, QEventLoop::ProcessEventsFlags flags)
{
    curl_easy_setopt(t->curl_, CURLOPT_TIMEOUT_MS, long(limitMs));
    curl_easy_setopt(t->curl_, CURLOPT_CONNECTTIMEOUT_MS, long(limitMs));
    // The transfer ends by its own limit; the wait's is a margin above it.
    LocalWait wait(owner, limitMs + 2000, flags);
    t->wait_ = &wait;
    CurlDriver::instance().start(t);
    const LocalWait::End end = wait.exec();
    t->wait_ = nullptr;
    switch (end) {
    case LocalWait::End::Done:
        return End::Done;
    case LocalWait::End::Closing:
        return End::Closing;
    case LocalWait::End::TimeLimit:
        break;
    }
    CurlDriver::instance().stop(t.get());
    return End::TimeLimit;
}

void CurlTransfer::end(int result)
{
    result_ = result;
    if (wait_) wait_->finish();
}

long CurlTransfer::response() const
{
    long code = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &code);
    return code;
}

QString CurlTransfer::reason() const
{
    // "HTTP/1.1 404 Not Found": what follows the code.
    const QByteArray line = statusLine_.trimmed();
    const int afterVersion = line.indexOf(' ');
    const int afterCode = afterVersion < 0 ? -1 : line.indexOf(' ', afterVersion + 1);
    return afterCode < 0 ? QString() : QString::fromLatin1(line.mid(afterCode + 1));
}

QString CurlTransfer::errorText() const
{
    return QString::fromUtf8(error_[0] ? error_.data() : curl_easy_strerror(CURLcode(result_)));
}

size_t CurlTransfer::header(char* data, size_t size, size_t count, void* self)
{
    const size_t n = size * count;
    if (n > 5 && qstrncmp(data, "HTTP/", 5) == 0) static_cast<CurlTransfer*>(self)->statusLine_ = QByteArray(data, qsizetype(n));
    return n;
}

} // namespace k7t
