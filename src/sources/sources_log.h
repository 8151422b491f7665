#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.sources". Lines carry counts,
// kinds and times, never paths, file names, places or what was searched for.
inline const QLoggingCategory &lcSources()
{
    static const QLoggingCategory category("loomvale.sources", QtWarningMsg);
    return category;
}
