#pragma once

#include <QString>

// How the gate records turn an e-mail address or an archive into one key of
// the realtime database. The stand-in cloud keys its records by the same rules.
namespace GateKeys {

// Lower-cased, spaces and tabs trimmed at both ends (line breaks stay), then
// every character that is not a letter or a number becomes "_". Keys bans,
// subscriptions, the allow-list and access requests.
QString emailKey(const QString &email);
// Letters, numbers, "-" and "_" stay and every other character becomes "_";
// nothing is trimmed or lower-cased. An archive is keyed by this key of its
// Drive folder id; a ledger entry names its contributor by this key of the
// lower-cased e-mail.
QString archiveKey(const QString &text);

} // namespace GateKeys
