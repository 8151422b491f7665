#pragma once

#include "invites/gpx_course_file.h"
#include "invites/race_shelf.h"

#include <QList>
#include <QString>
#include <QStringList>

// The race-course section's words and rules: the course shelf and GPX file
// panels, what a course is called, the note on its race days, and the
// counting-zone width of a route.
namespace EventCourseText {

// One choice of the counting-zone width: blocks each side of the route.
struct WidthOption {
    QString segment;     // "1 blk"
    QString description; // "about 1 block each side"
    double blocks = 0;
};
inline const QList<WidthOption> widthOptions{
    {QStringLiteral("½ blk"), QStringLiteral("about half a block each side"), 0.5},
    {QStringLiteral("1 blk"), QStringLiteral("about 1 block each side"), 1},
    {QStringLiteral("2 blk"), QStringLiteral("about 2 blocks each side"), 2},
    {QStringLiteral("3 blk"), QStringLiteral("about 3 blocks each side"), 3},
};
constexpr int defaultWidthChoice = 1;
constexpr double kmPerBlock = 0.08;
// The width a route stores: the choice's blocks × 0.08 km to the nearest
// metre (0.04, 0.08, 0.16 or 0.24 km); a choice out of range counts as the
// default.
double widthKm(int widthChoice);

// "Course loaded — 13.1 mi · city half 2024": miles from 0.95 mi up, else
// kilometres, of the thinned line.
QString courseLoadedText(double lengthKm, const QString &name);
// Why a file gave no course.
QString failureText(GpxCourseFile::Failure failure);

inline const QString chooseFileButton = QStringLiteral("Choose the file…");
inline const QString fileHint =
    QStringLiteral("Opens a file chooser — pick the .gpx the race sent you, or one exported from Garmin or Strava.");
inline const QString readingText = QStringLiteral("Reading the course…");
inline const QString fileDialogTitle = QStringLiteral("Choose a Course File");
inline const QStringList fileFilters{QStringLiteral("Course files (*.gpx *.xml)"), QStringLiteral("All files (*)")};
inline const QString unreadableText = QStringLiteral("Couldn't read that file — is it a GPX?");
inline const QString noCourseText = QStringLiteral("Couldn't read a course from that file — is it a GPX?");
inline const QString tooLargeText =
    QStringLiteral("That file is larger than 32 MB, far more than a race course needs — is it a GPX?");
inline const QString widthTitle = QStringLiteral("COUNTING ZONE WIDTH");
inline const QString widthPickerLabel = QStringLiteral("Width");
// A piece without a label.
inline const QString pieceFallbackLabel = QStringLiteral("Area");
QString removePieceLabel(const QString &pieceLabel);

// The course shelf panel.
inline const QString shelfTitle = QStringLiteral("PICK A COURSE");
inline const QString shelfLoadingText = QStringLiteral("Loading the course shelf…");
inline const QString shelfFailedText =
    QStringLiteral("The course shelf couldn't load — check your connection and reopen this screen.");
inline const QString shelfPrompt = QStringLiteral("Choose a course…");
inline const QString shelfPickerLabel = QStringLiteral("Course");
// "New York City Marathon — Five boroughs", or the name alone without a detail.
QString shelfCourseTitle(const ShelfCourse &course);
// One held race as the panel lists it: "2024-11-03 · 2023 · Sunny and cool",
// leaving out the parts that are empty.
QString heldRaceText(const HeldRace &race);

// The note on a picked course's race days: "3 race days will be added when
// you save.", or that there are none on file.
QString raceDaysNote(qsizetype heldRaces);
// After a course save that added fewer race days than the course holds: how
// many were added and how many were not; none when all were added.
std::optional<QString> savedRaceDaysNote(qsizetype added, qsizetype heldRaces);

} // namespace EventCourseText
