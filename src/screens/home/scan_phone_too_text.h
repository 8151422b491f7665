#pragma once

#include <QString>
#include <QStringList>

// The words of the card that offers a phone scan for the races searched elsewhere.
namespace ScanPhoneTooText {

inline const QString notNow = QStringLiteral("Not now");

// "Ready to scan" for a prepared plan, "Scan your phone too?" otherwise.
QString heading(bool isPlan);
QString body(bool isPlan, const QStringList &titles);
// By the number of codes: "Scan now" / "Scan all N now" for a plan,
// "Scan this phone" / "Scan this phone for all N" otherwise.
QString scanLabel(bool isPlan, int codeCount);

} // namespace ScanPhoneTooText
