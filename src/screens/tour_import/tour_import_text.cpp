/*
 * Turns the tour import's counts and rows into the sentences the sheet shows, and sorts the rows
 * into year groups for the preview. The functions keep nothing between calls. Days, years and the
 * 2010 cut-off are all worked out in appCalendar(), not in the computer's own time zone, so a
 * row's day, its year group and the cut-off agree with one another. Code added here that reads a
 * row's date has to do the same.
 */
#include "screens/tour_import/tour_import_text.h"

#include "model/app_calendar.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace {

// "Mar 5" in the event calendar, so a show reads on the day it was played
// wherever this computer is, with the month named in this computer's language.
QString tourMonthDay(const QDateTime &date)
{
    // The pattern fixes the order, month before day; the locale changes only the month's name. The
    // year is left out, so summaryRowText adds it itself.
    return QLocale().toString(appCalendar().day(date), QStringLiteral("MMM d"));
}

} // namespace

QString TourImportText::confirmTitle(int lookUps)
{
    return QStringLiteral("Locate %1 venues?").arg(lookUps);
}

QString TourImportText::confirmText(int lookUps)
{
    // At one look-up a second this is seconds rounded up to whole minutes: 201 gives 260 / 60 = 4,
    // 240 also gives 4, and 241 gives 5. The lower bound keeps a count of 0 from reading as 0
    // minutes.
    const int minutes = std::max(1, (lookUps + 59) / 60);
    return QStringLiteral("Venues are looked up one a second, so this takes about %1 minutes. You can close this "
                          "sheet; the import carries on until it is done.")
        .arg(minutes);
}

QDateTime TourImportText::cutoff()
{
    // Without the zone, QDateTime would take midnight in the computer's local time, and a show
    // near the cut-off could be kept on one computer and skipped on another.
    return QDateTime(QDate(2010, 1, 1), QTime(0, 0), appCalendar().timeZone);
}

QList<TourImportText::YearGroup> TourImportText::yearGroups(const QList<TourImportRow> &rows)
{
    // Keys sort in descending order, so walking the map gives the newest year first. Positions are
    // appended in row order and stay that way within a year.
    std::map<int, QList<int>, std::greater<>> byYear;
    for (qsizetype i = 0; i < rows.size(); ++i)
        byYear[appCalendar().year(rows.at(i).date)].append(int(i));
    QList<YearGroup> groups;
    // The reference is not const so that each list can be moved out; the map is thrown away
    // afterwards.
    for (auto &[year, positions] : byYear)
        groups.append({year, std::move(positions)});
    return groups;
}

QString TourImportText::allBeforeCutoffText(int count)
{
    return QStringLiteral("All %1 shows in that file are from before 2010 \u2014 nothing to import.").arg(count);
}

QString TourImportText::foundText(int count)
{
    return QStringLiteral("%1 shows found").arg(count);
}

QString TourImportText::skippedBeforeCutoffText(int count)
{
    return QStringLiteral("%1 shows before 2010 were skipped (pre-smartphone era)").arg(count);
}

QString TourImportText::unreadableText(int count)
{
    return QStringLiteral("%1 rows couldn't be read and were skipped:").arg(count);
}

QString TourImportText::importButtonText(int included)
{
    return included == 0 ? QStringLiteral("Select shows to import") : QStringLiteral("Import %1 Shows").arg(included);
}

QString TourImportText::yearCountText(int count)
{
    return QStringLiteral("%1 shows").arg(count);
}

QString TourImportText::yearToggleText(bool allIncluded)
{
    return allIncluded ? QStringLiteral("Exclude Year") : QStringLiteral("Include Year");
}

QString TourImportText::rowDetailText(const TourImportRow &row)
{
    const QString day = tourMonthDay(row.date);
    return row.city.isEmpty() ? day : day + QStringLiteral(" \u00B7 ") + row.city;
}

QString TourImportText::venueText(const TourImportRow &row)
{
    return row.venue.isEmpty() ? noVenue : row.venue;
}

QString TourImportText::statusText(int position, int total, const TourImportRow &row)
{
    // The two numbers go in before the name because each arg() call scans the whole text again: a
    // venue with "%2" in its name would otherwise have it replaced.
    return QStringLiteral("%1 of %2: %3").arg(position).arg(total).arg(row.venue.isEmpty() ? row.city : row.venue);
}

QString TourImportText::createdText(int count)
{
    return QStringLiteral("%1 Events Created").arg(count);
}

QString TourImportText::updatedText(int count)
{
    return QStringLiteral("%1 updated to match your file").arg(count);
}

QString TourImportText::linkedText(int count)
{
    return QStringLiteral("%1 existing shows were linked into the archive (no duplicates created).").arg(count);
}

QString TourImportText::alreadyInPlaceText(int count)
{
    return QStringLiteral(
               "%1 shows were already in place and were skipped \u2014 safe to re-import overlapping years anytime.")
        .arg(count);
}

QString TourImportText::archiveLineText(const QString &archiveName)
{
    return QStringLiteral("All linked to \"%1\" \u2014 contributors can scan against them now.").arg(archiveName);
}

QString TourImportText::cityFallbackHeading(int count)
{
    return QStringLiteral(
               "%1 venues matched by city only (wide 5 km radius) \u2014 edit these events to pin the exact venue:")
        .arg(count);
}

QString TourImportText::failedHeading(int count)
{
    return QStringLiteral("%1 venues couldn't be located \u2014 add these manually:").arg(count);
}

QString TourImportText::summaryRowText(const TourImportRow &row)
{
    return QStringLiteral("\u2022 %1 \u2014 %2, %3")
        .arg(row.venue.isEmpty() ? row.city : row.venue, tourMonthDay(row.date))
        .arg(appCalendar().year(row.date));
}
