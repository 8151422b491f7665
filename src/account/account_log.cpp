/*
 * Gives the account code its log category, with warnings and above enabled by default.
 */
#include "account/account_log.h"

Q_LOGGING_CATEGORY(lcAccount, "loomvale.account", QtWarningMsg)
