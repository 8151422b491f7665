#pragma once

#include "model/geo_payload.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoroTask>

#include <optional>

// A race course read from a GPX file the user chose: the bytes within a size
// limit, decoded as UTF-8, the track and route points thinned to a line small
// enough to draw and store, and the name the course goes by. Reading a long
// watch trace takes a while, so `readInBackground` does all of it off the
// window's thread.
namespace GpxCourseFile {

// A day-long watch trace at one point a second is about 10 MB; a larger file
// is refused before it is read.
constexpr qsizetype maxFileBytes = 32 * 1024 * 1024;
// Points closer than this to the thinned line are dropped.
constexpr double simplifyToleranceKm = 0.02;

enum class Failure {
    unreadable, // can't be opened or read, or isn't UTF-8 text
    tooLarge,   // larger than maxFileBytes
    noCourse,   // fewer than two track or route points
};

// What the file's text says of itself, where it says it: the name it gives
// itself (its metadata's, else its first track's or route's; entities
// decoded, spaces run together, at most maxTitleLength characters) and when
// its track was recorded (the time of its first timed track point). The text
// is scanned like its points, so a file that isn't well-formed still tells.
struct SelfDescription {
    std::optional<QString> title;
    std::optional<QDateTime> recordedAt;
};
constexpr qsizetype maxTitleLength = 120;
SelfDescription describedCourse(const QString &gpxText);

struct Course {
    QString name;            // the file's name, cleaned (courseName)
    QList<GeoPosition> line; // the thinned points, at least 2, [longitude, latitude]
    double lengthKm = 0;     // of the thinned line
    SelfDescription described;
};

// Exactly one of the two is set.
struct Reading {
    std::optional<Course> course;
    std::optional<Failure> failure;
};

// The file's name without its extension, each "_" and "-" a space:
// "city_half-2024.gpx" is "city half 2024".
QString courseName(const QString &fileName);

Reading readBytes(const QByteArray &bytes, const QString &fileName);
// Reads at most one byte past the limit, so a file that grows while it is
// read is refused too.
Reading readFile(const QString &path);
// readFile on a worker thread.
QCoro::Task<Reading> readInBackground(QString path);

} // namespace GpxCourseFile
