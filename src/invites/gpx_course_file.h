#pragma once

#include "model/geo_payload.h"

#include <QByteArray>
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

struct Course {
    QString name;            // the file's name, cleaned (courseName)
    QList<GeoPosition> line; // the thinned points, at least 2, [longitude, latitude]
    double lengthKm = 0;     // of the thinned line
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
