#include "gateways/notify/OutboxPump.h"

#include "core/AppContext.h"
#include "gateways/notify/MailTransport.h"
#include "gateways/notify/Notifier.h"
#include "gateways/notify/Outbox.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace k7t {

namespace {
// Attempts one loop has on the way at once.
constexpr int kParallel = 4;
} // namespace

OutboxPump::OutboxPump(AppContext& app, int intervalMs, QObject* parent)
    : QObject(parent), app_(app), owner_(Outbox::newOwner())
{
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &OutboxPump::poke);
}

OutboxPump::~OutboxPump() = default;

void OutboxPump::start()
{
    if (!outbox_) outbox_ = Outbox::open(app_);
    if (!outbox_->isOpen()) qWarning("%s", qPrintable(outbox_->errorText()));
    timer_.start();
    poke();
}

void OutboxPump::stop() { timer_.stop(); }

void OutboxPump::poke()
{
    if (!outbox_) return;
    while (inFlight_ < kParallel) {
        const std::optional<Notice> notice = outbox_->claimNext(owner_, Notifier::leaseMs(app_));
        if (!notice) return;
        ++inFlight_;
        if (notice->kind == Notice::Kind::Mail) sendMail(*notice);
        else sendHttp(*notice);
    }
}

void OutboxPump::sendHttp(const Notice& notice)
{
    QNetworkRequest request(QUrl::fromEncoded(notice.url));
    for (const auto& [name, value] : notice.headers) request.setRawHeader(name, value);
    const int limitMs = Notifier::limitMs(app_);
    request.setTransferTimeout(limitMs);
    QNetworkReply* reply = notice.method == "POST" ? Notifier::network().post(request, notice.body) : Notifier::network().get(request);
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    connect(reply, &QNetworkReply::finished, this, [this, reply, id = notice.id, service = Notifier::serviceName(notice.kind), limitMs] {
        settle(id, Notifier::replyError(reply, service, limitMs / 1000));
    });
    // The same bound as a first attempt's wait.
    QTimer::singleShot(limitMs + 2000, reply, &QNetworkReply::abort);
}

void OutboxPump::sendMail(const Notice& notice)
{
    MailMessage message;
    message.envelopeFrom = notice.envelopeFrom;
    message.envelopeTo = notice.envelopeTo;
    message.text = notice.body;
    const Settings& s = app_.settings();
    MailTransport transport(QString::fromUtf8(notice.url), s.smtpUser(), s.smtpPassword(), Notifier::limitMs(app_));
    transport.transfer(message, this, [this, id = notice.id](const std::optional<ActionError>& error) { settle(id, error); })->start();
}

void OutboxPump::settle(qint64 id, const std::optional<ActionError>& error)
{
    --inFlight_;
    outbox_->attemptEnded(id, error);
    emit attemptEnded();
    if (timer_.isActive()) poke();
}

} // namespace k7t
