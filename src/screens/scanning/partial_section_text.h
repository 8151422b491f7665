#pragma once

#include "model/matched_photo.h"

#include <QList>
#include <QString>

// The words of the partial-match card.
namespace PartialSectionText {

inline const QString subtitle =
    QStringLiteral("Taken on the day, during the hours — only the place is unconfirmed");

// "Show 3 partial matches" collapsed, "3 partial matches" expanded; one is
// "partial match".
QString headerTitle(int count, bool expanded);
int noLocationCount(const QList<MatchedPhoto> &photos);
// Why the places are in question, by the kinds of reason present, and
// whether uploaded partial matches are flagged to the archive owner.
QString explanation(int noLocationCount, int otherCount, bool mentionsApproval);
// "no location" for an item without a place, "outside the area" otherwise.
QString reasonBadge(const QString &partialReason);
// "Fri 5 Jan · 3"
QString dayHeading(const QString &label, int count);

} // namespace PartialSectionText
