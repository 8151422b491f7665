#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The key of a ledger entry: the upload's time stamp "yyyyMMdd_HHmmss", "_",
// and the contributor's safe e-mail key. The seat check counts contributors
// by what follows the first 16 characters, so every entry keeps this shape.
namespace LedgerKeys {

struct Parts {
    QDateTime stamp; // the stamp's wall-clock time, read as UTC
    QString contributor;
};

// The parts of a key whose stamp is a real date and time and names a contributor.
std::optional<Parts> parse(const QString &key);
// The key for the stamp and contributor; nothing when the stamp no longer
// fits its 15 characters (past the year 9999).
std::optional<QString> make(const QDateTime &stamp, const QString &contributor);

} // namespace LedgerKeys
