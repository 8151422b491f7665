#pragma once

#include <QLoggingCategory>

// The screens' log category, "loomvale.screens", for the failures a
// controller steps over (the user sees the outcome, not the cause). Lines
// carry an error's code name at most, never codes, names, places or paths.
inline const QLoggingCategory &lcScreens()
{
    static const QLoggingCategory category("loomvale.screens", QtWarningMsg);
    return category;
}
