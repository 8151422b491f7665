#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.platform". Lines carry method, host and
// path at most, never queries, bodies or tokens.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
