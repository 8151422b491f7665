/*
 * Picks and assembles the titles and tooltips that depend on a target or a username. A title and
 * its tooltip pass the same name to shownName() and shownNameToolTip().
 */
#include "screens/safety/safety_text.h"

#include "kit/others_text.h"

namespace SafetyText {

QString reportTitle(const LVReportTarget &target)
{
    // Without a default, a compiler's switch warning can point out a kind added later; a value
    // with no case gets the empty title below.
    switch (target.kind) {
    case LVReportTarget::Kind::archive:
        return QStringLiteral("Report this archive");
    case LVReportTarget::Kind::person:
        return QStringLiteral("Report @") + shownName(target.fields.value(QStringLiteral("username")));
    case LVReportTarget::Kind::photo:
        return QStringLiteral("Report this photo");
    }
    return {};
}

QString reportTitleToolTip(const LVReportTarget &target)
{
    if (target.kind != LVReportTarget::Kind::person)
        return {};
    return shownNameToolTip(target.fields.value(QStringLiteral("username")));
}

const QStringList &reportReasons()
{
    // Built on the first call and shared afterwards. chooseReason() accepts only these exact
    // strings.
    static const QStringList reasons{
        QStringLiteral("Offensive or inappropriate"),
        QStringLiteral("Harassment or abuse"),
        QStringLiteral("Spam or a scam"),
        QStringLiteral("Not theirs to share (copyright or privacy)"),
        QStringLiteral("Something else"),
    };
    return reasons;
}

QString blockTitle(const QString &username)
{
    return QStringLiteral("Block @") + shownName(username) + u'?';
}

QString blockTitleToolTip(const QString &username)
{
    return shownNameToolTip(username);
}

} // namespace SafetyText
