#pragma once

#include <QLoggingCategory>

#include <exception>

// The folder's log category, "loomvale.google". Lines carry method, host and
// path at most (requestLogText), never queries, bodies, tokens or places.
Q_DECLARE_LOGGING_CATEGORY(lcGoogle)

// What a caught error was, for a log line: the program's errors name their
// code or kind this way, never a server's message or an address.
const char *caughtErrorKind(std::exception_ptr error);
