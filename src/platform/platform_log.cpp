#include "platform/platform_log.h"

// Debug lines are off unless QT_LOGGING_RULES turns them on: they name every request.
Q_LOGGING_CATEGORY(lcPlatform, "loomvale.platform", QtWarningMsg)
