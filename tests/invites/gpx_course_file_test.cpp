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

// What a file says of itself: its metadata's name before its track's, never
// an author's or a waypoint's; the time of its first timed track point, and
// none for a planned route.
TEST(GpxCourseFileTest, AFileTellsItsOwnNameAndWhenItsTrackWasRecorded)
{
    const QDateTime raceStart(QDate(2024, 5, 19), QTime(11, 0), Qt::UTC);
    const struct Case {
        const char *name;
        QString gpx;
        std::optional<QString> title;
        std::optional<QDateTime> recordedAt;
    } cases[] = {
        {"the metadata's name; the first point's time, not the metadata's",
         R"(<gpx><metadata><name>City Half</name><time>2024-01-01T00:00:00Z</time></metadata>
            <wpt lat="40.659" lon="-73.971"><name>Bag drop</name></wpt>
            <trk><name>City Half 2024</name><trkseg><trkpt lat="40.66" lon="-73.97"/>
            <trkpt lat="40.67" lon="-73.97"><time>2024-05-19T11:00:00Z</time></trkpt></trkseg></trk></gpx>)",
         QStringLiteral("City Half"), raceStart},
        {"only an author named in the metadata: the track's name",
         R"(<gpx><metadata><author><name>Ana</name></author></metadata><trk><name>Lakeside 10K</name><trkseg>
            <trkpt lat="1" lon="2"/></trkseg></trk></gpx>)",
         QStringLiteral("Lakeside 10K"), std::nullopt},
        {"a watch export that isn't well-formed, its entities decoded",
         QStringLiteral("<gpx creator=\"Watch & Co\"><trk><name> Sunday &amp; long\n  run &#x1F3C3;&#0;</name><trkseg>"
                        "<trkpt lat=\"1\" lon=\"2\"><time>2024-05-19T11:00:00.000Z</time>"),
         QStringLiteral("Sunday & long run \U0001F3C3"), raceStart},
        {"a planned route", R"(<gpx><metadata><time>2024-05-01T09:00:00Z</time></metadata><rte><name>Planned</name>
            <rtept lat="1" lon="2"><time>2024-05-01T09:00:00Z</time></rtept></rte></gpx>)",
         QStringLiteral("Planned"), std::nullopt},
        {"a waypoint's name only, a time that isn't one",
         R"(<gpx><wpt lat="1" lon="2"><name>Start</name></wpt><trk><trkseg><trkpt lat="1" lon="2">
            <time>yesterday</time></trkpt><trkpt lat="1" lon="3"/></trkseg></trk></gpx>)",
         std::nullopt, std::nullopt},
        {"a name written as character data", "<gpx><trk><name><![CDATA[Night <Run>]]></name><trkseg></trkseg></trk></gpx>",
         QStringLiteral("Night <Run>"), std::nullopt},
        {"an empty name", "<gpx><metadata><name/></metadata><trk><name>  </name><trkpt lat=\"1\" lon=\"2\"/></trk></gpx>",
         std::nullopt, std::nullopt},
        {"a name past the limit",
         QStringLiteral("<gpx><trk><name>%1</name></trk></gpx>").arg(QString(maxTitleLength + 200, u'x')),
         QString(maxTitleLength, u'x'), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SelfDescription described = describedCourse(c.gpx);
        EXPECT_EQ(described.title, c.title);
        EXPECT_EQ(described.recordedAt, c.recordedAt);
    }
}

TEST(GpxCourseFileTest, ReadingInTheBackgroundGivesTheSameCourse)
{
    const Reading direct = readFile(gpxFixture("city_half-2024.gpx"));
    const Reading background = runTask(readInBackground(gpxFixture("city_half-2024.gpx")));
    ASSERT_TRUE(background.course);
    EXPECT_EQ(background.course->line, direct.course->line);
    EXPECT_EQ(background.course->name, direct.course->name);
}
