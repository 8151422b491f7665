/*
 * Formats the version line; each part falls back separately, so "2.3" without a build gives
 * "Version 2.3 (1)".
 */
#include "app/settings_text.h"

namespace SettingsText {

QString versionLine(const QString &version, const QString &build)
{
    return QStringLiteral("Version %1 (%2)")
        .arg(version.isEmpty() ? QStringLiteral("1.0") : version, build.isEmpty() ? QStringLiteral("1") : build);
}

} // namespace SettingsText
