#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.gates". Lines carry method, host and
// path at most (requestLogText), never queries, bodies, tokens or codes.
inline const QLoggingCategory &lcGates()
{
    static const QLoggingCategory category("loomvale.gates", QtWarningMsg);
    return category;
}
