#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.upload". Lines carry error kinds and
// counts, never addresses, tokens or file names.
Q_DECLARE_LOGGING_CATEGORY(lcUpload)
