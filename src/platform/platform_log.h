#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.platform". Lines carry method, host and
// path at most, never queries, bodies or tokens. Debug lines are off unless
// QT_LOGGING_RULES turns them on: they name every request.
inline const QLoggingCategory &lcPlatform()
{
    static const QLoggingCategory category("loomvale.platform", QtWarningMsg);
    return category;
}
