#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.media". Lines say what kind of file
// failed and where in its decoding, never its name, path or pictures.
inline const QLoggingCategory &lcMedia()
{
    static const QLoggingCategory category("loomvale.media", QtWarningMsg);
    return category;
}
