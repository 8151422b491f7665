/*
 * Keeps the search category's debug and info messages off unless logging rules enable them.
 */
#include "search/search_log.h"

Q_LOGGING_CATEGORY(lcSearch, "loomvale.search", QtWarningMsg)
