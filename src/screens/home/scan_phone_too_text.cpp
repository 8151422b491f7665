/*
 * Builds the card's strings, with isPlan choosing between wording for a prepared plan and wording
 * for races searched on the web.
 */
#include "screens/home/scan_phone_too_text.h"

#include "account/phone_setup.h"

namespace ScanPhoneTooText {

QString heading(bool isPlan)
{
    return isPlan ? QStringLiteral("Ready to scan") : QStringLiteral("Scan your phone too?");
}

QString body(bool isPlan, const QStringList &titles)
{
    const QString races = PhoneSetup::titleList(titles);
    if (isPlan)
        return QStringLiteral("You set up ") + races + QStringLiteral(" on your computer. Your picks came with you.");
    return QStringLiteral("You searched ") + races
        + QStringLiteral(" on the web. Photos kept on this computer may not have been part of that search. Your "
                         "races are already set up.");
}

// Counts below two, zero included, take the wording without a number; with a count of 4, a plan
// gives "Scan all 4 now".
QString scanLabel(bool isPlan, int codeCount)
{
    if (isPlan)
        return codeCount < 2 ? QStringLiteral("Scan now") : QStringLiteral("Scan all %1 now").arg(codeCount);
    return codeCount < 2 ? QStringLiteral("Scan this computer") : QStringLiteral("Scan this computer for all %1").arg(codeCount);
}

} // namespace ScanPhoneTooText
