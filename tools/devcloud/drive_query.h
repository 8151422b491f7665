#pragma once

#include "drive_store.h"

#include <QString>

#include <optional>

// The part of Drive's search language the client speaks: clauses joined by
// "and", each one of name = '…', mimeType = '…', trashed = true|false,
// '…' in parents (where 'root' is the top of the caller's own Drive) and
// 'me' in owners. Quoted texts escape "\" and "'" with a backslash. An
// empty query matches every file, trashed ones included.
struct DriveQuery {
    std::optional<QString> name;
    std::optional<QString> mimeType;
    std::optional<QString> parent;
    std::optional<bool> trashed;
    bool ownedByCaller = false;

    static std::optional<DriveQuery> parse(const QString &text);
    bool matches(const DriveFile &file, const QString &callerUid) const;
};
