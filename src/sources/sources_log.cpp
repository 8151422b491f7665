#include "sources/sources_log.h"

Q_LOGGING_CATEGORY(lcSources, "loomvale.sources", QtWarningMsg)
