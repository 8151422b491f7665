#pragma once

#include "gates/lv_report_target.h"

#include <QString>
#include <QStringList>

// The words of the safety screens: the consent screen, the report sheet and
// the block confirmation, with the small rules that pick among them.
namespace SafetyText {

// The consent screen.
inline const QString consentTitle = QStringLiteral("Before you start");
inline const QString consentAgreement =
    QStringLiteral("By continuing, you agree to Loomvale's Terms & Conditions and Privacy Policy.");
inline const QString consentConduct = QStringLiteral(
    "There's no place here for offensive content or abusive behavior. You can report an archive, a person, or a "
    "photo, and we review every report within 24 hours.");
inline const QString termsLink = QStringLiteral("Terms & Conditions");
inline const QString privacyLink = QStringLiteral("Privacy Policy");
inline const QString consentFailed = QStringLiteral("That didn't go through. Check your connection and try again.");
inline const QString agree = QStringLiteral("Agree and continue");
inline const QString signOut = QStringLiteral("Sign out");

// The report sheet.
// "Report this archive", "Report @" and the username, "Report this photo".
QString reportTitle(const LVReportTarget &target);
// The whole username where the title cut it; none otherwise.
QString reportTitleToolTip(const LVReportTarget &target);
// The reasons offered, in order; the one chosen is sent as it reads here.
const QStringList &reportReasons();
inline const QString reportQuestion = QStringLiteral("What's wrong?");
inline const QString notePlaceholder = QStringLiteral("Anything we should know? (optional)");
inline const QString reportFailed = QStringLiteral("Your report didn't send. Check your connection and try again.");
inline const QString sendReport = QStringLiteral("Send report");
inline const QString reportSent = QStringLiteral("Thanks. We'll review it within 24 hours.");
inline const QString done = QStringLiteral("Done");
inline const QString cancel = QStringLiteral("Cancel");

// The block confirmation.
// "Block @" and the username and "?".
QString blockTitle(const QString &username);
// The whole username where the title cut it; none otherwise.
QString blockTitleToolTip(const QString &username);
inline const QString blockMessage = QStringLiteral(
    "They won't be able to send you friend requests, and you won't see their requests or notifications. If you're "
    "friends, that ends too. They aren't told.");
inline const QString block = QStringLiteral("Block");
inline const QString blocking = QStringLiteral("Blocking…");
inline const QString blockFailed = QStringLiteral("That didn't go through. Try again.");

} // namespace SafetyText
