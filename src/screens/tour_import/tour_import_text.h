#pragma once

#include "tour_import/tour_import_row.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The tour import's words and its small rules: the cut-off, the year groups,
// the labels and counts.
namespace TourImportText {

enum class Phase { pickFile, preview, resolving, summary };

inline const QString title = QStringLiteral("Import Tour History");
inline const QString cancel = QStringLiteral("Cancel");
inline const QString done = QStringLiteral("Done");
inline const QString pickTitle = QStringLiteral("Import Your Touring History");
inline const QString pickHint =
    QStringLiteral("Every show becomes a scannable event \u2014 fans' photos get checked against your entire "
                   "history, back to 2010.");
inline const QString csvLine = QStringLiteral("Spreadsheet (.csv) \u2014 columns: Date, Venue, City");
inline const QString icsLine = QStringLiteral("Calendar file (.ics) \u2014 Google Calendar: Settings \u2192 Export");
inline const QString dropHint = QStringLiteral("or drop the file here");
inline const QString chooseFile = QStringLiteral("Choose File");
inline const QString noRowsText = QStringLiteral(
    "No shows could be read from that file. For CSV, make sure there's a header row with Date, Venue, and City "
    "columns.");
inline const QString matchNote = QStringLiteral(
    "Shows match photos from any time that day within 0.5 km of the venue (or the CSV's Time column if provided)");
inline const QString archiveCaption = QStringLiteral("Also add these events to an archive:");
inline const QString archiveLabel = QStringLiteral("Archive");
inline const QString noArchive = QStringLiteral("None \u2014 my events only");
inline const QString noVenue = QStringLiteral("(no venue)");
inline const QString locating = QStringLiteral("Locating venues...");
inline const QString locatingHint = QStringLiteral(
    "Large histories take a few minutes \u2014 venue lookups are rate-limited. Keep the app open.");
inline const QString stoppedText =
    QStringLiteral("The import stopped because you signed out. No shows were saved.");
inline const QString openFilesTitle = QStringLiteral("Choose a Tour File");
// The open panel's filters: every tour file, then each kind.
inline const QStringList fileFilters{QStringLiteral("Tour files (*.csv *.ics *.txt)"),
                                     QStringLiteral("Spreadsheet (*.csv)"), QStringLiteral("iCalendar (*.ics)"),
                                     QStringLiteral("Plain text (*.txt)")};

// Above this many venues to look up, the user is asked first: look-ups go
// one a second, so that is several minutes.
constexpr int confirmLookUpsAbove = 200;
QString confirmTitle(int lookUps);
QString confirmText(int lookUps);
inline const QString confirmAction = QStringLiteral("Locate Venues");

// The first instant of 1 January 2010 in the event calendar. Older shows
// are left out: photos before smartphones carry no place.
QDateTime cutoff();

struct YearGroup {
    int year = 0;
    QList<int> positions; // into the rows, in row order
    friend bool operator==(const YearGroup &, const YearGroup &) = default;
};
// One group per year of the rows' dates in the event calendar, newest first.
QList<YearGroup> yearGroups(const QList<TourImportRow> &rows);

QString allBeforeCutoffText(int count);
QString foundText(int count);
QString skippedBeforeCutoffText(int count);
QString unreadableText(int count);
QString importButtonText(int included);
QString yearCountText(int count);
QString yearToggleText(bool allIncluded);
// "Mar 5 · Kansas City, MO" under a row's venue.
QString rowDetailText(const TourImportRow &row);
QString venueText(const TourImportRow &row);
QString statusText(int position, int total, const TourImportRow &row);

QString createdText(int count);
QString updatedText(int count);
QString linkedText(int count);
QString alreadyInPlaceText(int count);
QString archiveLineText(const QString &archiveName);
QString cityFallbackHeading(int count);
QString failedHeading(int count);
// "• Blue Room — Mar 5, 2016"
QString summaryRowText(const TourImportRow &row);

} // namespace TourImportText
