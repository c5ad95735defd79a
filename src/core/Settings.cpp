#include "core/Settings.h"

#include "core/AddressList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QHash>
#include <QStandardPaths>
#include <QtGlobal>
#include <algorithm>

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

// Settings that hold several values (addresses), kept joined by ";".
constexpr Setting kListSettings[] = {Setting::FaultOpenMailCc, Setting::FaultUpdateMailCc};

// A key's line as written in the file, before the INI reader takes it apart.
struct RawLine {
    int number = 0;
    QString value; // the text after "=", trimmed
};

// Where a ";" or "," stands outside double quotes, the INI reader cuts the value at
// the ";" (the rest is a comment) and reads a "," as a list.
qsizetype bareAt(const QString& value, QChar c)
{
    bool quoted = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '"') quoted = !quoted;
        else if (value[i] == c && !quoted) return i;
    }
    return -1;
}

// The lines of the file that name a setting, by key as QSettings names it
// ("Key" at the top, "Group/Key" under a group).
QHash<QString, RawLine> rawLines(const QString& file)
{
    QHash<QString, RawLine> lines;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QString group;
    int number = 0;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (number++ == 0 && line.startsWith(QChar(0xFEFF))) line = line.mid(1).trimmed(); // written with a byte-order mark
        if (line.startsWith('[') && line.endsWith(']')) {
            group = line.mid(1, line.size() - 2).trimmed();
            if (group.compare("General", Qt::CaseInsensitive) == 0) group.clear();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0 || line.startsWith(';') || line.startsWith('#')) continue;
        const QString key = line.left(eq).trimmed();
        lines.insert(group.isEmpty() ? key : group + '/' + key, {number, line.mid(eq + 1).trimmed()});
    }
    return lines;
}

// Every entry of a list written bare, with ";" or "," between entries: a display name
// in double quotes ("Patil; SDE" <p@zeza.in>) stays whole. Joined by ";".
QString listValue(const QString& raw) { return addressList::entries(raw, u";,").join(';'); }

} // namespace

bool Settings::holdsList(Setting setting) { return std::find(std::begin(kListSettings), std::end(kListSettings), setting) != std::end(kListSettings); }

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
        const QHash<QString, RawLine> raw = rawLines(s.file_);
        for (const QString& key : ini.allKeys()) {
            // Keys may stand at the top or under a [K7T] group.
            const auto setting = find(key.section('/', -1));
            if (!setting) {
                s.unknownKeys_ << key;
                continue;
            }
            const RawLine line = raw.value(key);
            if (!raw.contains(key)) {
                s.set(*setting, ini.value(key).toString());
            } else if (holdsList(*setting)) {
                // People write address lists with ";" as the mail client does: every entry
                // counts, whether the list is written bare or in double quotes as a whole.
                const QString inner = line.value.mid(1, line.value.size() - 2);
                const bool wholeQuoted = line.value.size() > 1 && line.value.startsWith('"') && line.value.endsWith('"') && !inner.contains('"');
                s.set(*setting, listValue(wholeQuoted ? inner : line.value));
            } else if (bareAt(line.value, ',') >= 0) {
                // Read by the INI reader as a list of values: kept as written instead,
                // up to a comment.
                s.set(*setting, line.value.left(bareAt(line.value, ';')).trimmed());
            } else {
                s.set(*setting, ini.value(key).toString());
            }
            if (!holdsList(*setting) && bareAt(line.value, ';') >= 0)
                s.cutLines_ << QString("%1:%2: %3 is read up to its first \";\" (a \";\" starts a comment; write the value in double quotes to keep it whole)")
                                   .arg(s.file_).arg(line.number).arg(key);
        }
        for (const QString& cut : std::as_const(s.cutLines_)) qWarning("%s", qPrintable(cut));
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
