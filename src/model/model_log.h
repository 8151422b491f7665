#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.model". Lines carry an error's code
// name at most, never codes, names, places or bodies.
inline const QLoggingCategory &lcModel()
{
    static const QLoggingCategory category("loomvale.model", QtWarningMsg);
    return category;
}
