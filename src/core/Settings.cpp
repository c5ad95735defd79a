#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtGlobal>

namespace k7t {

namespace {

// A default: a text, or the value of another setting.
struct Default {
    constexpr Default(const char* text) : text(text) {}
    constexpr Default(Setting other) : sameAs(other) {}
    const char* text = "";
    std::optional<Setting> sameAs;
};

struct Descriptor {
    const char* key;
    Default fallback;
};

const Descriptor kDescriptors[] = {
#define K7T_SETTING_DESCRIPTOR(type, accessor, key, fallback) {#key, Default(fallback)},
    K7T_SETTINGS(K7T_SETTING_DESCRIPTOR)
#undef K7T_SETTING_DESCRIPTOR
};

const Descriptor& descriptor(Setting setting) { return kDescriptors[static_cast<int>(setting)]; }

} // namespace

QString Settings::defaultFile()
{
    const QString env = qEnvironmentVariable("K7T_SETTINGS");
    if (!env.isEmpty()) return env;
    // ~/.config/k7t/k7t-crm.ini, where scripts/run writes it; on Windows under the
    // user's local application data.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath("k7t/k7t-crm.ini");
}

Settings Settings::load(const QString& file)
{
    Settings s;
    s.file_ = file.isEmpty() ? defaultFile() : file;
    if (QFileInfo::exists(s.file_)) {
        QSettings ini(s.file_, QSettings::IniFormat);
        for (const QString& key : ini.allKeys()) {
            // Keys may stand at the top or under a [K7T] group.
            if (const auto setting = find(key.section('/', -1))) s.set(*setting, ini.value(key).toString());
            else s.unknownKeys_ << key;
        }
        if (!s.unknownKeys_.isEmpty())
            qWarning("%s: keys that name no setting, ignored: %s", qPrintable(s.file_), qPrintable(s.unknownKeys_.join(", ")));
    }
    return s;
}

QString Settings::value(Setting setting) const
{
    const auto& stored = values_[static_cast<int>(setting)];
    const Default& fallback = descriptor(setting).fallback;
    // A setting that defaults to another one takes it also when it is set empty.
    if (stored && !(fallback.sameAs && stored->isEmpty())) return *stored;
    return fallback.sameAs ? value(*fallback.sameAs) : QString::fromUtf8(fallback.text);
}

void Settings::set(Setting setting, const QString& value) { values_[static_cast<int>(setting)] = value; }

QString Settings::key(Setting setting) { return QString::fromLatin1(descriptor(setting).key); }

std::optional<Setting> Settings::find(const QString& key)
{
    for (int i = 0; i < kCount; ++i)
        if (key == QLatin1String(kDescriptors[i].key)) return static_cast<Setting>(i);
    return std::nullopt;
}

QList<Setting> Settings::all()
{
    QList<Setting> settings;
    for (int i = 0; i < kCount; ++i) settings << static_cast<Setting>(i);
    return settings;
}

} // namespace k7t
