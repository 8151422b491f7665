#pragma once

#include <QLoggingCategory>

// The folder's log category, "loomvale.upload". Lines carry error kinds and
// counts, never addresses, tokens or file names.
inline const QLoggingCategory &lcUpload()
{
    static const QLoggingCategory category("loomvale.upload", QtWarningMsg);
    return category;
}
