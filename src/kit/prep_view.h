#pragma once

#include "sources/mac_folder_source.h"
#include "sources/mac_sources.h"

#include <QLocale>
#include <QString>

#include <optional>

// What a folder's get-ready views show, decided from the published prep
// entry and the folder alone. A failed entry counts as no entry.
namespace PrepView {

enum class Show { Progress, Nothing, GetReady, Ready };

// The control on the settings page: progress with Stop, nothing while the
// folder is offline, "Get ready" before the first finished job, then "Ready".
Show control(const std::optional<MacSources::Prep> &entry, const MacFolderSource &folder);
// The read-only status beside a folder in a search: progress, "Ready" or nothing.
Show status(const std::optional<MacSources::Prep> &entry, const MacFolderSource &folder);
// "Getting ready… 1,250 of 8,431"
QString progressText(const MacSources::Prep &running, const QLocale &locale = QLocale());

} // namespace PrepView
