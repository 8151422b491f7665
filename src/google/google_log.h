#pragma once

#include <QLoggingCategory>

#include <exception>

// The folder's log category, "loomvale.google". Lines carry method, host and
// path at most (requestLogText), never queries, bodies, tokens or places.
inline const QLoggingCategory &lcGoogle()
{
    static const QLoggingCategory category("loomvale.google", QtWarningMsg);
    return category;
}

// What a caught error was, for a log line: the program's errors name their
// code or kind this way, never a server's message or an address.
const char *caughtErrorKind(std::exception_ptr error);
