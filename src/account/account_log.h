#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.account". Lines carry method and path
// at most, never bodies, names or tokens.
Q_DECLARE_LOGGING_CATEGORY(lcAccount)
