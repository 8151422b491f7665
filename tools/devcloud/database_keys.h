#pragma once

#include <QString>

// How the stand-in checks and makes database keys.
namespace DatabaseKeys {

// A key the database accepts: 1 to 768 bytes of UTF-8 with none of
// ". $ # [ ] /" and no control character.
bool isValid(const QString &key);
// Letters and digits of any script and "-" stay; every other character
// becomes "_". Ledgers, archive settings and seat requests key an archive by
// the safe key of its Drive folder id, and ledger entries name their
// contributor by the safe key of the e-mail.
QString safeKey(const QString &text);
// The lower-cased e-mail, trimmed of spaces and tabs, with every character but
// letters and digits as "_": how bans, subscriptions, the beta's allow-list and
// access requests and owner connections key a person.
QString emailKey(const QString &email);
// The uid lower-cased, with every character other than one ASCII letter or
// digit as "_": the key of the user's record under "credit_profiles/".
QString creditProfileKey(const QString &uid);
// The UTF-8 length of the text, counted without converting it.
qsizetype utf8Size(QStringView text);

} // namespace DatabaseKeys
