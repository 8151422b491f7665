// Reading a race course from a chosen GPX file: a clean file, a watch export
// that isn't well-formed, files that hold no course, text that isn't UTF-8, a
// file over the size limit, and the reading off the window's thread.
#include "invites/gpx_course_file.h"
#include "invites/route_geometry.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace GpxCourseFile;

namespace {

QString gpxFixture(const char *name)
{
    return QStringLiteral(LOOMVALE_GPX_FIXTURES "/") + QString::fromLatin1(name);
}

} // namespace

TEST(GpxCourseFileTest, ReadsTheCourseOfAFile)
{
    const struct Case {
        const char *file;
        const char *name;
        QList<GeoPosition> line;
    } cases[] = {
        // The middle point of the straight first stretch is thinned away; the
        // two segments run on as one line; the waypoint is no part of it.
        {"city_half-2024.gpx",
         "city half 2024",
         {{-73.97, 40.66}, {-73.97, 40.665}, {-73.965, 40.665}, {-73.965, 40.67}}},
        // An unescaped "&", unclosed tags, a mistyped number and a cut-off
        // last point: every point that can be read still is.
        {"watch_export.gpx", "watch export", {{-73.99, 40.70}, {-73.99, 40.71}, {-73.98, 40.72}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Reading reading = readFile(gpxFixture(c.file));
        ASSERT_TRUE(reading.course);
        EXPECT_FALSE(reading.failure);
        EXPECT_EQ(reading.course->name, QString::fromUtf8(c.name));
        EXPECT_EQ(reading.course->line, c.line);
        EXPECT_DOUBLE_EQ(reading.course->lengthKm, RouteGeometry::trackLengthKm(c.line));
    }
}

TEST(GpxCourseFileTest, AFileWithoutACourseSaysWhy)
{
    TempDir dir;
    const struct Case {
        QString path;
        Failure failure;
    } cases[] = {
        {gpxFixture("waypoints_only.gpx"), Failure::noCourse},
        {gpxFixture("lon_before_lat.gpx"), Failure::noCourse},
        {gpxFixture("latin1_name.gpx"), Failure::unreadable}, // not UTF-8
        {dir.writeFile(QStringLiteral("empty.gpx"), {}), Failure::noCourse},
        {dir.filePath(QStringLiteral("gone.gpx")), Failure::unreadable},
        {dir.path(), Failure::unreadable}, // a folder
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Reading reading = readFile(c.path);
        EXPECT_FALSE(reading.course);
        EXPECT_EQ(reading.failure, c.failure);
    }
}

TEST(GpxCourseFileTest, AFileOverTheLimitIsRefusedUnread)
{
    TempDir dir;
    // A valid course padded past the limit: its size alone refuses it.
    QFile course(gpxFixture("city_half-2024.gpx"));
    ASSERT_TRUE(course.open(QIODevice::ReadOnly));
    const QString path = dir.writeFile(QStringLiteral("huge.gpx"), course.readAll());
    QFile huge(path);
    ASSERT_TRUE(huge.resize(maxFileBytes + 1));
    EXPECT_EQ(readFile(path).failure, Failure::tooLarge);

    QByteArray bytes(maxFileBytes, ' ');
    // No points, but within the limit.
    EXPECT_EQ(readBytes(bytes, QStringLiteral("padded.gpx")).failure, Failure::noCourse);
    bytes.append(' ');
    EXPECT_EQ(readBytes(bytes, QStringLiteral("padded.gpx")).failure, Failure::tooLarge);
}

TEST(GpxCourseFileTest, CourseNamesComeFromTheFileName)
{
    const struct Case {
        const char *file;
        const char *name;
    } cases[] = {
        {"city_half-2024.gpx", "city half 2024"},
        {"/home/ana/Downloads/Berlin-Marathon_2025.GPX", "Berlin Marathon 2025"},
        {"loop.course.gpx", "loop.course"},
        {"no_extension", "no extension"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(courseName(QString::fromUtf8(c.file)), QString::fromUtf8(c.name)) << c.file;
}

TEST(GpxCourseFileTest, ReadingInTheBackgroundGivesTheSameCourse)
{
    const Reading direct = readFile(gpxFixture("city_half-2024.gpx"));
    const Reading background = runTask(readInBackground(gpxFixture("city_half-2024.gpx")));
    ASSERT_TRUE(background.course);
    EXPECT_EQ(background.course->line, direct.course->line);
    EXPECT_EQ(background.course->name, direct.course->name);
}
