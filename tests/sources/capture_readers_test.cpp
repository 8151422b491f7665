#include "sources/mac_file_info.h"

#include "platform/json_codec.h"
#include "search/capture_calendar.h"
#include "support/media_fixtures.h"
#include "support/test_paths.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using MediaFixtures::ExifTags;

namespace {
QDateTime wallClock(int year, int month, int day, int hour, int minute, int second)
{
    return *CaptureCalendar::instant(year, month, day, hour, minute, second);
}

QString written(const TempDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    EXPECT_TRUE(MediaFixtures::writeFile(path, bytes));
    return path;
}

const std::string original = "Exif.Photo.DateTimeOriginal";
const std::string digitized = "Exif.Photo.DateTimeDigitized";
const std::string tiffDate = "Exif.Image.DateTime";
const std::string latitude = "Exif.GPSInfo.GPSLatitude";
const std::string longitude = "Exif.GPSInfo.GPSLongitude";
const std::string latitudeRef = "Exif.GPSInfo.GPSLatitudeRef";
const std::string longitudeRef = "Exif.GPSInfo.GPSLongitudeRef";
} // namespace

TEST(ImageReader, ChoosesTheDateAndLocationByTheCaptureRules)
{
    const TempDir dir;
    const QDateTime afternoon = wallClock(2023, 6, 15, 14, 30, 0);
    const QDateTime morning = wallClock(2023, 6, 15, 9, 5, 7);
    struct Case {
        const char *name;
        ExifTags tags;
        std::optional<QDateTime> date;
        bool hasCapture = false;
        std::optional<std::pair<double, double>> location{};
    } cases[] = {
        {"only_tiff.jpg", {{tiffDate, "2023:06:15 14:30:00"}}, afternoon, false, {}},
        {"only_digitized.jpg", {{digitized, "2023:06:15 09:05:07"}}, morning, false, {}},
        {"original_wins.jpg", {{original, "2023:06:15 14:30:00"}, {digitized, "2023:06:15 09:05:07"}}, afternoon, true, {}},
        // A zero original is not replaced by the digitized time.
        {"zero_original.jpg", {{original, "0000:00:00 00:00:00"}, {digitized, "2023:06:15 09:05:07"}}, std::nullopt},
        {"no_dates.jpg", {{latitude, "40/1 0/1 0/1"}, {longitude, "74/1 0/1 0/1"}}, std::nullopt},
        {"north_east.jpg",
         {{original, "2023:06:15 14:30:00"}, {latitude, "40/1 42/1 4608/100"}, {latitudeRef, "N"},
          {longitude, "74/1 0/1 2160/100"}, {longitudeRef, "E"}},
         afternoon, true, std::pair(40.7128, 74.006)},
        {"south_west.jpg",
         {{original, "2023:06:15 14:30:00"}, {latitude, "33/1 30/1 0/1"}, {latitudeRef, "S"},
          {longitude, "70/1 15/1 0/1"}, {longitudeRef, "W"}},
         afternoon, true, std::pair(-33.5, -70.25)},
        {"lower_case_ref.jpg",
         {{original, "2023:06:15 14:30:00"}, {latitude, "33/1 30/1 0/1"}, {latitudeRef, "s"},
          {longitude, "70/1 15/1 0/1"}, {longitudeRef, "w"}},
         afternoon, true, std::pair(33.5, 70.25)},
        {"latitude_only.jpg", {{original, "2023:06:15 14:30:00"}, {latitude, "33/1 30/1 0/1"}}, afternoon, true, {}},
        {"zero_denominator.jpg",
         {{original, "2023:06:15 14:30:00"}, {latitude, "33/0 30/1 0/1"}, {longitude, "70/1 15/1 0/1"}},
         afternoon, true, {}},
    };
    for (const Case &c : cases) {
        const QString path = written(dir, QString::fromLatin1(c.name), MediaFixtures::withExif(MediaFixtures::tinyJpeg(), c.tags));
        const auto info = MacFileInfo::readImage(path);
        ASSERT_EQ(info.has_value(), c.date.has_value()) << c.name;
        if (!info)
            continue;
        EXPECT_EQ(info->date, *c.date) << c.name;
        EXPECT_EQ(info->hasCapture, c.hasCapture) << c.name;
        EXPECT_EQ(info->duration, 0.0) << c.name;
        ASSERT_EQ(info->lat.has_value(), c.location.has_value()) << c.name;
        EXPECT_EQ(info->lon.has_value(), c.location.has_value()) << c.name;
        if (c.location) {
            EXPECT_NEAR(*info->lat, c.location->first, 1e-9) << c.name;
            EXPECT_NEAR(*info->lon, c.location->second, 1e-9) << c.name;
        }
    }
}

TEST(ImageReader, ReadsOtherStillContainersByTheirContent)
{
    const TempDir dir;
    const ExifTags tags{{original, "2022:01:02 03:04:05"}};
    const QDateTime expected = wallClock(2022, 1, 2, 3, 4, 5);
    const std::pair<const char *, QByteArray> files[] = {
        {"raw.dng", MediaFixtures::withExif(MediaFixtures::tinyTiff(), tags)},
        {"scan.png", MediaFixtures::withExif(MediaFixtures::tinyPng(), tags)},
        {"really_a_png.jpg", MediaFixtures::withExif(MediaFixtures::tinyPng(), tags)},
    };
    for (const auto &[name, bytes] : files) {
        const auto info = MacFileInfo::readImage(written(dir, QString::fromLatin1(name), bytes));
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->date, expected) << name;
        EXPECT_TRUE(info->hasCapture) << name;
    }
}

namespace {
using MediaFixtures::Movie;
const QString creationKey = QStringLiteral("com.apple.quicktime.creationdate");
const QString locationKey = QStringLiteral("com.apple.quicktime.location.ISO6709");
} // namespace

TEST(VideoReader, AppliesTheItemOrderAndDateFallbacks)
{
    const TempDir dir;
    const QDateTime afternoon = wallClock(2023, 6, 15, 14, 30, 0);
    struct Case {
        const char *name;
        Movie movie;
        std::optional<QDateTime> date;
        std::optional<std::pair<double, double>> location{};
        double duration = 12;
    } cases[] = {
        {"offset_ignored.mov", {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00-0400")}}}, afternoon},
        {"container_date.mov",
         {.creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 15, 18, 30, 0)},
         wallClock(2023, 6, 15, 18, 30, 0)},
        // A creation-date item that does not parse leaves the next one its turn.
        {"second_date_item.mp4",
         {.items = {{creationKey, QStringLiteral("soon")}, {creationKey, QStringLiteral("2023-06-15 14:30:00")}}},
         afternoon},
        {"unparsable_item_then_container.mp4",
         {.items = {{creationKey, QStringLiteral("0000-00-00")}}, .creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 15, 14, 30, 0)},
         afternoon},
        {"second_location.mov",
         {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00Z")}, {locationKey, QStringLiteral("+4042-07400/")},
                    {locationKey, QStringLiteral("+40.7128-074.0060+010.000/")}}},
         afternoon, std::pair(40.7128, -74.006)},
        {"user_data_location.mp4",
         {.userDataLocation = QStringLiteral("-33.8688+151.2093/"), .creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 15, 14, 30, 0)},
         afternoon, std::pair(-33.8688, 151.2093)},
        {"metadata_location_first.mov",
         {.items = {{locationKey, QStringLiteral("+10.0+020.0/")}}, .userDataLocation = QStringLiteral("+30.0+040.0/"),
          .creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 15, 14, 30, 0)},
         afternoon, std::pair(10.0, 20.0)},
        {"indefinite.mov",
         {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}, .duration = 0xFFFFFFFF},
         afternoon, std::nullopt, 0},
        {"no_timescale.mov",
         {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}, .timescale = 0},
         afternoon, std::nullopt, 0},
        {"movie_at_end.mp4",
         {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}, .movieFirst = false, .mediaBytes = 100000},
         afternoon},
        // A container creation time of zero is "not set", not 1 January 1904.
        {"zero_creation_time.mov", {.creationTime = 0}, std::nullopt},
        {"nothing.m4v", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto info = MacFileInfo::readVideo(written(dir, QString::fromLatin1(c.name), MediaFixtures::movie(c.movie)));
        ASSERT_EQ(info.has_value(), c.date.has_value()) << c.name;
        if (!info)
            continue;
        EXPECT_EQ(info->date, *c.date) << c.name;
        EXPECT_TRUE(info->hasCapture) << c.name;
        EXPECT_DOUBLE_EQ(info->duration, c.duration) << c.name;
        ASSERT_EQ(info->lat.has_value(), c.location.has_value()) << c.name;
        if (c.location) {
            EXPECT_DOUBLE_EQ(*info->lat, c.location->first) << c.name;
            EXPECT_DOUBLE_EQ(*info->lon, c.location->second) << c.name;
        }
    }
}

TEST(VideoReader, OtherContainersGoThroughLibavformat)
{
    // A QuickTime movie under a container name the box reader does not take:
    // libavformat recognises it by content and reports the same facts.
    const TempDir dir;
    const Movie movie{.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00-0400")},
                                {locationKey, QStringLiteral("+40.7128-074.0060/")}}};
    const auto info = MacFileInfo::readVideo(written(dir, QStringLiteral("clip.avi"), MediaFixtures::movie(movie)));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->date, wallClock(2023, 6, 15, 14, 30, 0));
    EXPECT_DOUBLE_EQ(info->lat.value_or(0), 40.7128);
    EXPECT_DOUBLE_EQ(info->duration, 12);

    const Movie zero{.creationTime = 0};
    EXPECT_FALSE(MacFileInfo::readVideo(written(dir, QStringLiteral("zero.mpg"), MediaFixtures::movie(zero))));
}

TEST(CaptureReaders, HostileFilesGiveNoFacts)
{
    const TempDir dir;
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QByteArray jpeg = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{original, "2023:06:15 14:30:00"}});
    const QByteArray movie = MediaFixtures::movie({.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}});
    QByteArray sizePastEnd = MediaFixtures::box("ftyp", "qt  ") + MediaFixtures::box("moov", QByteArray(32, '\0'));
    sizePastEnd[sizePastEnd.size() - 37] = '\x7f'; // the movie box now claims 2 GB
    QByteArray childPastEnd = movie;
    childPastEnd[28] = '\x7f';                      // the header box inside the movie runs past it
    const std::pair<const char *, QByteArray> files[] = {
        {"noise.jpg", noise},
        {"noise.heic", noise},
        {"noise.mov", noise},
        {"noise.mts", noise},
        {"empty.jpg", {}},
        {"empty.mp4", {}},
        {"empty.avi", {}},
        {"half.jpg", jpeg.left(jpeg.size() / 2)},
        {"header_only.jpg", jpeg.left(20)},
        {"cut.mov", movie.left(movie.size() / 2)},
        {"size_past_end.mov", sizePastEnd},
        {"child_past_end.mov", childPastEnd},
        {"movie.jpg", movie},
        {"text.mp4", QByteArray("just some words, not a movie\n")},
    };
    for (const auto &[name, bytes] : files) {
        const QString path = written(dir, QString::fromLatin1(name), bytes);
        const bool video = MacFileInfo::videoExtensions().contains(MediaPaths::lowerExtension(path));
        const auto info = video ? MacFileInfo::readVideo(path) : MacFileInfo::readImage(path);
        EXPECT_FALSE(info) << name;
    }
    EXPECT_FALSE(MacFileInfo::readImage(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(MacFileInfo::readVideo(dir.filePath(QStringLiteral("missing.mov"))));
}

TEST(ChunkReader, BuildsRecordsKeyedUnderTheRoot)
{
    const TempDir dir;
    const QString root = dir.filePath(QStringLiteral("Drive"));
    const QString photo = written(dir, QStringLiteral("Drive/DCIM/IMG_0001.JPG"),
                                  MediaFixtures::withExif(MediaFixtures::tinyJpeg(),
                                                          {{original, "2023:06:15 14:30:00"}, {latitude, "1/1 30/1 0/1"},
                                                           {longitude, "2/1 0/1 0/1"}, {longitudeRef, "W"}}));
    const QString clip = written(dir, QStringLiteral("Drive/clip.MOV"),
                                 MediaFixtures::movie({.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}}));
    const QString outside = written(dir, QStringLiteral("elsewhere/notes.jpg"), QByteArray("not an image"));
    const QList<MacFileEntry> entries{{photo, 11, 1700000000.5}, {clip, 22, 1700000001.25}, {outside, 33, 3}};

    const QList<ChunkItem> items = MacFileInfo::readChunk(entries, root);
    ASSERT_EQ(items.size(), 3);
    const double date = JsonCodec::referenceSeconds(wallClock(2023, 6, 15, 14, 30, 0));
    EXPECT_EQ(items[0].key, QStringLiteral("/DCIM/IMG_0001.JPG"));
    EXPECT_EQ(items[0].rec, (MacDriveMemory::Rec{11, 1700000000.5, date, 1.5, -2.0, true, 0}));
    EXPECT_EQ(items[1].key, QStringLiteral("/clip.MOV"));
    EXPECT_EQ(items[1].rec, (MacDriveMemory::Rec{22, 1700000001.25, date, {}, {}, true, 12}));
    EXPECT_EQ(items[2].key, outside);
    EXPECT_EQ(items[2].rec, (MacDriveMemory::Rec{33, 3, {}, {}, {}, false, 0}));
    EXPECT_FALSE(items[2].info);
    EXPECT_EQ(items[1].entry, entries[1]);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_TRUE(MacFileInfo::readChunk(entries, root, stop.get_token()).isEmpty());
}
