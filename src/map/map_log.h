#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.map". Lines carry method, host and
// path at most (requestLogText).
inline const QLoggingCategory &lcMap()
{
    static const QLoggingCategory category("loomvale.map", QtWarningMsg);
    return category;
}
