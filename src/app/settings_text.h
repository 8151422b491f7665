#pragma once

#include <QString>

// The texts of the settings page that depend on state.
namespace SettingsText {
// "Version 2.3 (41)"; an empty version reads 1.0 and an empty build 1.
QString versionLine(const QString &version, const QString &build);
} // namespace SettingsText
