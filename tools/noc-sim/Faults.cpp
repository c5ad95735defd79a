#include "Faults.h"

#include <QJsonObject>
#include <QMutexLocker>

namespace nocsim {

namespace {

constexpr int kMaxDelayMs = 120000;

// An HTTP error status of a rule ("404"), else 0.
int statusNamed(const QString& name)
{
    bool ok = false;
    const int status = name.toInt(&ok);
    return ok && name.size() == 3 && status >= 400 && status <= 599 ? status : 0;
}

std::optional<FaultMode> modeNamed(const QString& name)
{
    if (name == "slow") return FaultMode::Slow;
    if (name == "hang") return FaultMode::Hang;
    if (statusNamed(name)) return FaultMode::ServerError;
    if (name == "reset") return FaultMode::Reset;
    if (name == "truncate") return FaultMode::Truncate;
    return std::nullopt;
}

int defaultDelay(FaultMode mode)
{
    if (mode == FaultMode::Slow) return 3000;
    if (mode == FaultMode::Hang) return 30000;
    return 0;
}

} // namespace

QString faultModeName(FaultMode mode, int status)
{
    switch (mode) {
    case FaultMode::Slow: return "slow";
    case FaultMode::Hang: return "hang";
    case FaultMode::ServerError: return QString::number(status);
    case FaultMode::Reset: return "reset";
    case FaultMode::Truncate: return "truncate";
    }
    return {};
}

bool Faults::parse(const QString& text, FaultRule* rule, QString* error)
{
    // The path is everything before the "=" that a mode name follows.
    int equals = -1;
    for (int i = text.indexOf('='); i > 0; i = text.indexOf('=', i + 1)) {
        if (modeNamed(text.mid(i + 1).section(',', 0, 0))) {
            equals = i;
            break;
        }
    }
    const QStringList parts = text.mid(equals + 1).split(',');
    if (equals <= 0 && text.indexOf('=') > 0) {
        *error = "unknown fault mode (slow, hang, reset, truncate, or a status 400 to 599): " + text.mid(text.indexOf('=') + 1).section(',', 0, 0);
        return false;
    }
    if (equals <= 0) {
        *error = "a fault rule is PATH=MODE[,share=S][,delay_ms=N][,short_by=B]: " + text;
        return false;
    }
    FaultRule r;
    r.path = text.left(equals);
    r.pattern = QRegularExpression(QRegularExpression::anchoredPattern(r.path));
    if (!r.pattern.isValid()) {
        *error = QStringLiteral("the path of a fault rule is not a regular expression (%1): %2").arg(r.pattern.errorString(), r.path);
        return false;
    }
    r.mode = *modeNamed(parts.value(0));
    if (r.mode == FaultMode::ServerError) r.status = statusNamed(parts.value(0));
    r.delayMs = defaultDelay(r.mode);
    for (const QString& option : parts.mid(1)) {
        const QString key = option.section('=', 0, 0);
        const QString value = option.section('=', 1);
        bool ok = false;
        if (key == "share") {
            r.share = value.toDouble(&ok);
            ok = ok && r.share >= 0 && r.share <= 1;
        } else if (key == "delay_ms") {
            r.delayMs = value.toInt(&ok);
            ok = ok && r.delayMs >= 0 && r.delayMs <= kMaxDelayMs;
        } else if (key == "short_by") {
            r.shortBy = value.toInt(&ok);
            ok = ok && r.shortBy > 0 && r.mode == FaultMode::Truncate;
        }
        if (!ok) {
            *error = "a fault rule's options are share=0..1, delay_ms=0..120000 and, for truncate, short_by=1 or more: " + option;
            return false;
        }
    }
    *rule = std::move(r);
    return true;
}

void Faults::set(FaultRule rule)
{
    QMutexLocker lock(&mutex_);
    for (FaultRule& r : rules_) {
        if (r.path == rule.path) {
            r = std::move(rule);
            return;
        }
    }
    rules_.push_back(std::move(rule));
}

bool Faults::remove(const QString& path)
{
    QMutexLocker lock(&mutex_);
    const auto before = rules_.size();
    std::erase_if(rules_, [&path](const FaultRule& r) { return r.path == path; });
    return rules_.size() != before;
}

void Faults::clear()
{
    QMutexLocker lock(&mutex_);
    rules_.clear();
}

void Faults::reseed(unsigned seed)
{
    QMutexLocker lock(&mutex_);
    random_.seed(seed);
}

std::optional<Fault> Faults::pick(const QString& path)
{
    if (path.startsWith("/sim/")) return std::nullopt;
    QMutexLocker lock(&mutex_);
    for (FaultRule& r : rules_) {
        if (!r.pattern.match(path).hasMatch()) continue;
        if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= r.share) return std::nullopt;
        ++r.applied;
        return Fault{r.mode, r.delayMs, r.shortBy, r.status};
    }
    return std::nullopt;
}

QJsonArray Faults::describe() const
{
    QMutexLocker lock(&mutex_);
    QJsonArray rules;
    for (const FaultRule& r : rules_)
        rules.append(QJsonObject{{"path", r.path}, {"mode", faultModeName(r.mode, r.status)}, {"share", r.share},
                                 {"delay_ms", r.delayMs}, {"short_by", r.shortBy}, {"applied", r.applied}});
    return rules;
}

} // namespace nocsim
