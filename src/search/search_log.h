#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.search". Lines carry counts,
// kinds and times, never paths, file names, places or what was searched for.
inline const QLoggingCategory &lcSearch()
{
    static const QLoggingCategory category("loomvale.search", QtWarningMsg);
    return category;
}
