#pragma once

#include <QString>

// The texts of the settings page that depend on state.
namespace SettingsText {
// "Version 2.3 (41)"; an empty version reads 1.0 and an empty build 1.
inline QString versionLine(const QString &version, const QString &build)
{
    return QStringLiteral("Version %1 (%2)")
        .arg(version.isEmpty() ? QStringLiteral("1.0") : version, build.isEmpty() ? QStringLiteral("1") : build);
}
} // namespace SettingsText
