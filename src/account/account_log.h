#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.account". Lines carry method and path
// at most, never bodies, names or tokens.
inline const QLoggingCategory &lcAccount()
{
    static const QLoggingCategory category("loomvale.account", QtWarningMsg);
    return category;
}
