/*
 * Builds the strings of the partial-match card from plain counts, labels and reasons, and keeps no
 * state between calls. The explanation takes two counts: photos without a location, which
 * noLocationCount supplies, and the rest. The reason "no_gps" is singled out; whatever else a
 * photo carries is worded as lying outside the area.
 */
#include "screens/scanning/partial_section_text.h"
#include "platform/counted_text.h"

#include <algorithm>

namespace PartialSectionText {

QString headerTitle(int count, bool expanded)
{
    const QString matches = countedText(count, QStringLiteral("partial match"), QStringLiteral("partial matches"));
    return expanded ? matches : QStringLiteral("Show ") + matches;
}

int noLocationCount(const QList<MatchedPhoto> &photos)
{
    // The comparison is exact and case-sensitive, so an empty or unfamiliar reason isn't counted.
    return int(std::count_if(photos.begin(), photos.end(),
                             [](const MatchedPhoto &photo) { return photo.partialReason == QLatin1String("no_gps"); }));
}

QString explanation(int noLocationCount, int otherCount, bool mentionsApproval)
{
    QString phrase;
    // Tested first, so counts of 0 and 0 also give this phrase. Counts of 0 and 2 give the area
    // phrase, 1 and 1 the joined one.
    if (otherCount == 0)
        phrase = QStringLiteral("they carry no location at all");
    else if (noLocationCount == 0)
        phrase = QStringLiteral("the location they carry sits outside the event's area");
    else
        phrase = QStringLiteral("they carry no location at all, or the location they carry sits outside the "
                                "event's area");
    // Both variants open with a space, because they are appended straight after the full stop.
    const QString closing =
        mentionsApproval ? QStringLiteral(" Nothing here is sent unless you select it, and partial matches uploaded "
                                          "are flagged as such to the Archive owner for final approval.")
                         : QStringLiteral(" Nothing here is sent unless you select it.");
    return QStringLiteral("These were taken on the days of the event, during its hours. Only the place is in "
                          "question — ")
        + phrase + QLatin1Char('.') + closing;
}

QString reasonBadge(const QString &partialReason)
{
    return partialReason == QLatin1String("no_gps") ? QStringLiteral("no location")
                                                    : QStringLiteral("outside the area");
}

QString dayHeading(const QString &label, int count)
{
    return label + QStringLiteral(" · ") + QString::number(count);
}

} // namespace PartialSectionText
