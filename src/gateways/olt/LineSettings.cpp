#include "gateways/olt/LineSettings.h"

#include "core/Settings.h"

namespace k7t::olt {

Credentials onuSipAccount(const QString& provider, const QString& number, const Settings& settings)
{
    if (provider == QLatin1String("CDOT")) return {"91" + number, settings.cdotSipPassword()};
    if (provider == QLatin1String("UTSTER")) return {"+91" + number, settings.utsterSipPassword()};
    return {"+91" + number, settings.sipPasswordPrefix() + number.right(4)};
}

Credentials customerSipAccount(const QString& provider, const QString& number, const Settings& settings)
{
    if (provider == QLatin1String("NEW")) return {"91" + number, settings.newSipPassword()};
    if (provider == QLatin1String("ZTE")) return {"+91" + number, settings.zteSipPassword()};
    if (provider == QLatin1String("UTSTER")) return {"+91" + number, settings.utsterSipPassword()};
    return {"91" + number, "91" + number};
}

Credentials customerWifi(const QString& number) { return {"K7T-ZEZA-" + number, number}; }

QString mtnlVoiceDomain(const QString& site, const Settings& settings) { return settings.mtnlSipDomain() + QLatin1Char('/') + site.right(4); }

Halves splitPacked(const QString& column)
{
    const qsizetype slash = column.indexOf(QLatin1Char('/'));
    if (slash < 0) return {std::nullopt, column};
    return {column.left(slash), column.mid(slash + 1)};
}

} // namespace k7t::olt
