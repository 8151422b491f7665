/*
 * Builds the course panels' texts and the stored route width from plain values, without any state.
 */
#include "screens/event_editor/event_course_text.h"

#include <cmath>

namespace EventCourseText {

namespace {
constexpr double kmToMiles = 0.621371;
constexpr double smallestMiles = 0.95;
} // namespace

double widthKm(int widthChoice)
{
    // Choice 3 gives 3 × 0.08 = 0.24 km, while -1 or 4 falls back to choice 1, 0.08 km.
    const int choice = widthChoice >= 0 && widthChoice < widthOptions.size() ? widthChoice : defaultWidthChoice;
    // std::round rounds halves away from zero.
    return std::round(widthOptions.at(choice).blocks * kmPerBlock * 1000) / 1000;
}

QString courseLoadedText(double lengthKm, const QString &name)
{
    // 5 km is 3.107 miles and reads 3.1 mi; 1.5 km is 0.932 miles, under the limit, and stays 1.5
    // km.
    const double miles = lengthKm * kmToMiles;
    const bool inMiles = miles >= smallestMiles;
    return QStringLiteral("Course loaded — %1 %2 · %3")
        .arg(QString::number(inMiles ? miles : lengthKm, 'f', 1), inMiles ? QStringLiteral("mi") : QStringLiteral("km"),
             name);
}

QString failureText(GpxCourseFile::Failure failure)
{
    switch (failure) {
    case GpxCourseFile::Failure::unreadable:
        return unreadableText;
    case GpxCourseFile::Failure::tooLarge:
        return tooLargeText;
    case GpxCourseFile::Failure::noCourse:
        return noCourseText;
    }
    // Reached only by a value that is none of the enumerators.
    return unreadableText;
}

QString removePieceLabel(const QString &pieceLabel)
{
    return QStringLiteral("Remove %1").arg(pieceLabel);
}

QString shelfCourseTitle(const ShelfCourse &course)
{
    return course.detail.isEmpty() ? course.name : course.name + QStringLiteral(" — ") + course.detail;
}

QString heldRaceText(const HeldRace &race)
{
    // The date goes in unchecked, so it leads even when both other parts are empty.
    QStringList parts{race.date};
    for (const QString &part : {race.season, race.note}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(QStringLiteral(" · "));
}

QString raceDaysNote(qsizetype heldRaces)
{
    if (heldRaces == 0)
        return QStringLiteral("No race days on file for this course yet — add the event yourself below.");
    return QStringLiteral("%1 race day%2 will be added when you save.")
        .arg(heldRaces)
        .arg(heldRaces == 1 ? QString() : QStringLiteral("s"));
}

std::optional<QString> savedRaceDaysNote(qsizetype added, qsizetype heldRaces)
{
    // Zero of zero ends here too, so the text below about days already present needs at least one
    // held race. With 2 added of 5 the last line reads: Added 2; 3 were already in your events.
    if (added >= heldRaces)
        return std::nullopt;
    if (added == 0)
        return QStringLiteral("Those race days are already in your events — nothing added.");
    return QStringLiteral("Added %1; %2 were already in your events.").arg(added).arg(heldRaces - added);
}

} // namespace EventCourseText
