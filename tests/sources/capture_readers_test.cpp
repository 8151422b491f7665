/*
 * Image and video files are built in memory, handed to the two readers, and the date, place,
 * duration, size and altitude that come back are compared with what was written in. The tables fix
 * which of several competing facts wins, and that a file without a usable date gives no result at
 * all, even when it holds a location. Further tests count the bytes read, change the computer's
 * time zone and feed in damaged files. The readers get a bare device with no file name, so the
 * names in the tables are labels for failure messages.
 */
#include "sources/mac_file_info.h"

#include "model/capture_calendar.h"
#include "support/media_fixtures.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

using MediaFixtures::ExifTags;

namespace {
using MediaFixtures::wallClock;

// A file in memory that counts the bytes read from it, to show what a
// reader leaves unread.
class CountingFile : public QBuffer {
public:
    // QBuffer keeps a pointer to the array, not a copy, so the bytes live in a member beside it.
    // The buffer must be set before opening, because QBuffer ignores setBuffer on an open device.
    explicit CountingFile(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        setBuffer(&m_bytes);
        open(QIODevice::ReadOnly);
    }
    qint64 bytesRead() const { return m_read; }

protected:
    // A read that fails returns -1; counting it as zero keeps it from lowering the total. The
    // result itself is passed on unchanged, so the reader sees the same device behaviour as with a
    // plain QBuffer.
    qint64 readData(char *data, qint64 size) override
    {
        const qint64 got = QBuffer::readData(data, size);
        m_read += std::max<qint64>(got, 0);
        return got;
    }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

std::optional<MacFileInfo> readImage(const QByteArray &bytes)
{
    // The device lives only for this call, so a test that wants the byte count afterwards must
    // make its own CountingFile.
    CountingFile file(bytes);
    return MacFileInfo::readImage(file);
}

std::optional<MacFileInfo> readVideo(const QByteArray &bytes)
{
    CountingFile file(bytes);
    return MacFileInfo::readVideo(file);
}

// Runs a test part as a computer set to another time zone would.
class ComputerZone {
public:
    // The old value is saved in the initialiser list, before the body overwrites it. The C library
    // keeps its own idea of the zone, so tzset is needed after the variable changes.
    explicit ComputerZone(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ"))
        , m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ComputerZone()
    {
        // qgetenv gives an empty array both for a variable that is unset and for one that is
        // empty, so the flag decides which of the two states to put back. Without this step, later
        // tests in the same process would run in the borrowed zone.
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_old;
};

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
    const QDateTime afternoon = wallClock(2023, 6, 15, 14, 30, 0);
    const QDateTime morning = wallClock(2023, 6, 15, 9, 5, 7);
    // An empty date means the reader must return nothing, as for no_dates.jpg, which has a full
    // location. hasCapture is true only where the original time supplied the date; the digitized
    // and TIFF times give a date without it. Degrees, minutes and seconds are added up: 40 + 42/60
    // + 46.08/3600 = 40.7128. Upper-case S and W turn the sign, while lower-case s and w leave it
    // positive. Half a location, or a zero denominator in one coordinate, drops the place but
    // keeps the date.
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
        const auto info = readImage(MediaFixtures::withExif(MediaFixtures::tinyJpeg(), c.tags));
        // ASSERT leaves the test at the first mismatch. Past it, a result that is present means
        // the row has a date too, so the row's date can be dereferenced below.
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

// The same date and place are packed into one container after another, and each must yield them. A
// failure therefore points at finding the EXIF block in that container, not at the rules for
// choosing among its tags.
TEST(ImageReader, FindsTheExifOfEveryStillContainer)
{
    using MediaFixtures::Heif;
    const ExifTags tags{{original, "2022:01:02 03:04:05"}, {latitude, "40/1 42/1 4608/100"}, {latitudeRef, "N"},
                        {longitude, "74/1 0/1 2160/100"}, {longitudeRef, "W"}};
    const QByteArray exif = MediaFixtures::exifTiff(tags);
    // This JPEG is used whole, cut in half, and as the preview embedded in the Panasonic and
    // Fujifilm files. In those two the reader has to go through the preview to reach the tags.
    const QByteArray jpeg = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags);
    QByteArray olympus = MediaFixtures::withExif(MediaFixtures::tinyTiff(), tags);
    // Four bytes replace four bytes, so the offsets inside the TIFF still point where they did and
    // only the signature differs.
    olympus.replace(0, 4, "IIRO");
    const QByteArray xmp = MediaFixtures::xmpPacket(2048);
    // A reader that trusted an extension could not pass here, since it is given none: the format
    // has to be recognised from the bytes. The CR3 row spreads its facts over three TIFF blocks
    // and holds two dates, of 2021 and 2022; the reader must pick the second.
    const std::pair<const char *, QByteArray> files[] = {
        {"phone.jpg, with XMP", MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags, xmp)},
        {"cut_off.jpg, its EXIF whole", jpeg.left(jpeg.size() / 2)},
        {"raw.dng", MediaFixtures::withExif(MediaFixtures::tinyTiff(), tags)},
        {"lightroom.dng, XMP in the image directory", MediaFixtures::withExif(MediaFixtures::tinyTiff(), tags, xmp)},
        {"olympus.orf", olympus},
        {"panasonic.rw2",
         MediaFixtures::tiff({{0x002e, 7, quint32(jpeg.size()), jpeg}}, 0x55)}, // EXIF only in the JPEG preview
        {"fujifilm.raf", MediaFixtures::raf(jpeg)},
        {"scan.png, raw-profile text", MediaFixtures::withExif(MediaFixtures::tinyPng(), tags)},
        {"modern.png, eXIf chunk", MediaFixtures::pngWithExifChunk(exif)},
        {"really_a_png.jpg", MediaFixtures::withExif(MediaFixtures::tinyPng(), tags)},
        {"picture.webp", MediaFixtures::webpWithExif(exif)},
        {"camera.heic", MediaFixtures::heif({.exif = exif})},
        // exiftool, geotagging after the fact, writes base offsets into the
        // item location table.
        {"geotagged_by_exiftool.heic", MediaFixtures::heif({.exif = exif, .layout = Heif::Layout::BaseOffset})},
        {"item_data.heic", MediaFixtures::heif({.exif = exif, .layout = Heif::Layout::ItemData})},
        {"two_extents.heic", MediaFixtures::heif({.exif = exif, .layout = Heif::Layout::TwoExtents})},
        {"picture.avif", MediaFixtures::heif({.exif = exif, .brand = "avif", .layout = Heif::Layout::BaseOffset})},
        {"canon.cr3",
         MediaFixtures::cr3(MediaFixtures::tiff({MediaFixtures::textEntry(0x0132, "2021:01:01 00:00:00")}),
                            MediaFixtures::tiff({MediaFixtures::textEntry(0x9003, "2022:01:02 03:04:05")}),
                            MediaFixtures::tiff({MediaFixtures::textEntry(0x0001, "N"), MediaFixtures::degreesEntry(0x0002, 40, 42, 46),
                                                 MediaFixtures::textEntry(0x0003, "W"), MediaFixtures::degreesEntry(0x0004, 74, 0, 22)}))},
    };
    for (const auto &[name, bytes] : files) {
        const auto info = readImage(bytes);
        ASSERT_TRUE(info) << name;
        EXPECT_EQ(info->date, wallClock(2022, 1, 2, 3, 4, 5)) << name;
        EXPECT_TRUE(info->hasCapture) << name;
        // The tolerance is wider than in the table of capture rules because the CR3 row stores
        // whole seconds: 74 + 22/3600 is 74.00611, about 0.0001 away from 74.006. A missing
        // coordinate becomes 0 and fails the comparison instead of being dereferenced.
        EXPECT_NEAR(info->lat.value_or(0), 40.7128, 1e-3) << name;
        EXPECT_NEAR(info->lon.value_or(0), -74.006, 1e-3) << name;
    }
}

namespace {
using MediaFixtures::Movie;
const QString creationKey = QStringLiteral("com.apple.quicktime.creationdate");
const QString locationKey = QStringLiteral("com.apple.quicktime.location.ISO6709");
} // namespace

TEST(VideoReader, AppliesTheItemOrderAndDateFallbacks)
{
    const QDateTime afternoon = wallClock(2023, 6, 15, 14, 30, 0);
    // A row that sets neither duration nor timescale expects 12 seconds; a duration of 0xFFFFFFFF
    // or a timescale of 0 must come out as 0, not as a huge length or a division by zero. In
    // second_location.mov the first location reads as latitude 4042, which is out of range, so the
    // next item supplies the place. Dates keep the clock time as written: 14:30 with offset -0400
    // stays 14:30.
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
        // The user-data "©day" item is a creation date too, taken in file order.
        {"user_data_date.mov", {.userDataDate = QStringLiteral("2023-06-15T14:30:00+0200")}, afternoon},
        {"unparsable_item_then_user_data.mov",
         {.items = {{creationKey, QStringLiteral("soon")}}, .userDataDate = QStringLiteral("2023-06-15T14:30:00")},
         afternoon},
        {"metadata_date_first.mov",
         {.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}, .userDataDate = QStringLiteral("2020-01-01T00:00:00")},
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
        {"long_track.mov",
         {.userDataLocation = QStringLiteral("+10.0+020.0/"), .creationTime = MediaFixtures::quickTimeSeconds(2023, 6, 15, 14, 30, 0),
          .trackBytes = 100000},
         afternoon, std::pair(10.0, 20.0)},
        // A container creation time of zero is "not set", not 1 January 1904.
        {"zero_creation_time.mov", {.creationTime = 0}, std::nullopt},
        {"nothing.m4v", {}, std::nullopt},
    };
    for (const Case &c : cases) {
        const auto info = readVideo(MediaFixtures::movie(c.movie));
        // The last two rows are well-formed movies, yet they have no date to offer and so must
        // give no result.
        ASSERT_EQ(info.has_value(), c.date.has_value()) << c.name;
        if (!info)
            continue;
        EXPECT_EQ(info->date, *c.date) << c.name;
        // Unlike for images, a video's date counts as a capture date whichever source it came
        // from, the container's creation time included.
        EXPECT_TRUE(info->hasCapture) << c.name;
        EXPECT_DOUBLE_EQ(info->duration, c.duration) << c.name;
        ASSERT_EQ(info->lat.has_value(), c.location.has_value()) << c.name;
        if (c.location) {
            EXPECT_DOUBLE_EQ(*info->lat, c.location->first) << c.name;
            EXPECT_DOUBLE_EQ(*info->lon, c.location->second) << c.name;
        }
    }
}

// The date in an AVI has no zone, so converting it from UTC or from the computer's local time
// would move it, by nine hours under Asia/Tokyo. Three zones and three ways of writing the date
// must all give the same 12:13:14.
TEST(VideoReader, ZonelessContainerDatesAreTheCameraClockInEveryComputerZone)
{
    using MediaFixtures::Avi;
    const QDateTime expected = wallClock(2014, 10, 11, 12, 13, 14);
    const std::pair<const char *, Avi> clips[] = {
        {"IDIT as cameras write it", {.idit = "SAT OCT 11 12:13:14 2014\n"}},
        {"IDIT with numbers", {.idit = "2014/10/11 12:13:14"}},
        {"ICRD only", {.icrd = "2014-10-11 12:13:14"}},
    };
    for (const char *zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        // The object restores the old zone at the end of each round, before the next one saves and
        // sets its own.
        const ComputerZone computer(zone);
        for (const auto &[name, clip] : clips) {
            const auto info = readVideo(MediaFixtures::avi(clip));
            ASSERT_TRUE(info) << name << " in " << zone;
            EXPECT_EQ(info->date, expected) << name << " in " << zone;
        }
    }
    // An AVI with neither date chunk gives nothing; no other time is put in its place.
    EXPECT_FALSE(readVideo(MediaFixtures::avi({})));
}

namespace {
// The value goes through an unsigned type so that a negative number keeps its two's complement
// bits: -0.125 in 16.16 is -8192, written as FF FF E0 00. The length is given because zero bytes
// are common here and would end a C string.
QByteArray bigEndian32(qint32 value)
{
    const quint32 bits = quint32(value);
    const char bytes[] = {char(bits >> 24), char(bits >> 16), char(bits >> 8), char(bits)};
    return QByteArray(bytes, 4);
}

// A 3GPP location box: version and flags, language, the name with its end,
// the role, then longitude, latitude and altitude in 16.16 fixed point.
QByteArray locationBox(const QByteArray &name, double lat, double lon, double alt)
{
    // One degree is 65536 steps: 51.5 becomes 3375104, which is 0x00338000, with 51 in the upper
    // half and one half in the lower.
    const auto fixed = [](double value) { return bigEndian32(qint32(std::lround(value * 65536))); };
    // One zero byte ends a UTF-8 name. A UTF-16 name needs two, so the row that uses one brings
    // the first of them at the end of its name argument.
    const QByteArray nameEnd(1, '\0');
    const QByteArray role(1, '\0'); // shooting location
    // The literals have explicit lengths so that the zero ending "Earth" is kept; the single zero
    // after it is an empty last string.
    return MediaFixtures::box("loci", QByteArray(4, '\0') + QByteArray("\x15\xc7", 2) + name + nameEnd + role
                                          + fixed(lon) + fixed(lat) + fixed(alt) + QByteArray("Earth\0", 6)
                                          + QByteArray(1, '\0'));
}
} // namespace

TEST(VideoReader, ReadsThePlaceOfUserDataLocationItems)
{
    // Each movie gets this creation time because a movie without a date gives no result, and then
    // there would be no place to look at.
    const quint32 taken = MediaFixtures::quickTimeSeconds(2023, 6, 15, 14, 30, 0);
    struct Case {
        const char *name;
        Movie movie;
        std::optional<std::pair<double, double>> location;
    };
    // The cut-short box holds ten zero bytes, too few to reach the coordinates. It must cost
    // neither the date nor the chance of a later box: alone it gives a result without a place, and
    // followed by a whole box it gives that one's.
    const Case cases[] = {
        {"©xyz as phones write it", {.userDataLocation = QStringLiteral("+51.5007-000.1246/"), .creationTime = taken},
         std::pair(51.5007, -0.1246)},
        {"©xyz with altitude", {.userDataLocation = QStringLiteral("-33.8568+151.2153+005.000/"), .creationTime = taken},
         std::pair(-33.8568, 151.2153)},
        {"loci with a UTF-8 name", {.userDataBoxes = locationBox("Pier", 51.5, -0.125, 10), .creationTime = taken},
         std::pair(51.5, -0.125)},
        {"loci with a UTF-16 name",
         {.userDataBoxes = locationBox(QByteArray("\xFE\xFF\0P\0i", 6) + QByteArray(1, '\0'), -33.75, 151.25, -2),
          .creationTime = taken},
         std::pair(-33.75, 151.25)},
        {"loci without a name", {.userDataBoxes = locationBox({}, 40.5, -74.0, 0), .creationTime = taken},
         std::pair(40.5, -74.0)},
        {"©xyz comes first in the file", {.userDataLocation = QStringLiteral("+10.0+020.0/"),
                                          .userDataBoxes = locationBox("Pier", 51.5, -0.125, 10), .creationTime = taken},
         std::pair(10.0, 20.0)},
        {"a loci box cut short", {.userDataBoxes = MediaFixtures::box("loci", QByteArray(10, '\0')), .creationTime = taken},
         std::nullopt},
        {"a cut-short loci box leaves the next its turn",
         {.userDataBoxes = MediaFixtures::box("loci", QByteArray(10, '\0')) + locationBox("Pier", 51.5, -0.125, 10),
          .creationTime = taken},
         std::pair(51.5, -0.125)},
    };
    for (const Case &c : cases) {
        const auto info = readVideo(MediaFixtures::movie(c.movie));
        ASSERT_TRUE(info) << c.name;
        ASSERT_EQ(info->lat.has_value(), c.location.has_value()) << c.name;
        if (c.location) {
            // A step of 1/65536 degree is about 0.000015, coarser than this tolerance. The loci
            // rows therefore use places that 16.16 holds exactly, such as 51.5 and -0.125; 51.5007
            // would be off by about 0.0000019 and fail.
            EXPECT_NEAR(*info->lat, c.location->first, 1e-6) << c.name;
            EXPECT_NEAR(*info->lon, c.location->second, 1e-6) << c.name;
        }
    }
}

TEST(VideoReader, ReadsOnlyTheBoxesThatHoldFacts)
{
    // A long movie's track boxes and its media data stay unread, wherever the
    // movie box sits.
    for (const bool movieFirst : {true, false}) {
        CountingFile file(MediaFixtures::movie({.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}},
                                                .movieFirst = movieFirst, .mediaBytes = 2'000'000, .trackBytes = 3'000'000}));
        // The low byte count means something only together with this line: a reader that gave up
        // early would also read little.
        EXPECT_TRUE(MacFileInfo::readVideo(file));
        // The limit is tiny beside the five million filler bytes, so reading even one of the large
        // boxes through would break it. Stepping over them takes a device that can seek.
        EXPECT_LT(file.bytesRead(), 4096) << movieFirst;
    }
    // MPEG transport streams carry no creation date to find: no facts, and
    // nothing read past their first packets.
    CountingFile stream(MediaFixtures::transportStream(20'000));
    EXPECT_FALSE(MacFileInfo::readVideo(stream));
    EXPECT_LT(stream.bytesRead(), 4096);
}

// None of these inputs may yield a partial result: the reader has to return nothing even where the
// opening bytes look right.
TEST(CaptureReaders, HostileFilesGiveNoFacts)
{
    // The array starts uninitialised and is filled completely: 65536 bytes are 16384 words of four
    // bytes. The fixed seed gives the same noise on each run, so a failure can be repeated.
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QByteArray jpeg = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{original, "2023:06:15 14:30:00"}});
    const QByteArray movie = MediaFixtures::movie({.items = {{creationKey, QStringLiteral("2023-06-15T14:30:00")}}});
    QByteArray sizePastEnd = MediaFixtures::box("ftyp", "qt  ") + MediaFixtures::box("moov", QByteArray(32, '\0'));
    sizePastEnd[sizePastEnd.size() - 37] = '\x7f'; // the movie box now claims 2 GB
    QByteArray childPastEnd = movie;
    childPastEnd[28] = '\x7f';                      // the header box inside the movie runs past it
    const QByteArray heic = MediaFixtures::heif({.exif = MediaFixtures::exifTiff({{original, "2023:06:15 14:30:00"}})});
    // Being cut is not in itself a reason for refusal, as a JPEG cut in half is read when its EXIF
    // survives; these cuts take away something the reader needs. The row movie.jpg is an undamaged
    // movie that the image reader must turn away.
    struct Case {
        const char *name;
        QByteArray bytes;
        bool video;
    } cases[] = {
        {"noise.jpg", noise, false},
        {"noise.mov", noise, true},
        {"empty.jpg", {}, false},
        {"empty.mp4", {}, true},
        {"header_only.jpg", jpeg.left(20), false},
        {"header_only.heic", heic.left(60), false},
        {"cut.heic", heic.left(heic.size() - 30), false},
        {"cut.mov", movie.left(movie.size() / 2), true},
        {"size_past_end.mov", sizePastEnd, true},
        {"child_past_end.mov", childPastEnd, true},
        {"movie.jpg", movie, false},
        {"text.mp4", QByteArray("just some words, not a movie\n"), true},
        {"cut.avi", MediaFixtures::avi({.idit = "2014:10:11 12:13:14"}).left(40), true},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(c.video ? readVideo(c.bytes) : readImage(c.bytes)) << c.name;
}

TEST(ImageReader, AltitudeAndPixelSizeWhenTheMetadataStatesThem)
{
    // The date is here because without one the reader returns nothing, and the altitude and size
    // could not be checked.
    const ExifTags located{{original, "2023:06:15 14:30:00"}, {latitude, "40/1 0/1 0/1"}, {longitude, "74/1 0/1 0/1"}};
    // Altitude is a fraction, 1255/10 = 125.5, and a reference of 1 puts it below sea level, so
    // 125/10 becomes -12.5. A size of 0 means not stated: 4000000000 does not fit a 32-bit int and
    // is reported as 0 instead of wrapping to a negative width.
    const struct Case {
        const char *name;
        ExifTags extra;
        std::optional<double> altitude;
        int width, height;
    } cases[] = {
        {"above.jpg", {{"Exif.GPSInfo.GPSAltitude", "1255/10"}}, 125.5, 0, 0},
        {"below.jpg", {{"Exif.GPSInfo.GPSAltitude", "125/10"}, {"Exif.GPSInfo.GPSAltitudeRef", "1"}}, -12.5, 0, 0},
        {"sized.jpg", {{"Exif.Photo.PixelXDimension", "4032"}, {"Exif.Photo.PixelYDimension", "3024"}}, {}, 4032, 3024},
        {"absurd_size.jpg", {{"Exif.Photo.PixelXDimension", "4000000000"}, {"Exif.Photo.PixelYDimension", "0"}}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        // Each row starts from a fresh copy, so one row's extra tags do not reach the next.
        ExifTags tags = located;
        tags.append(c.extra);
        const auto info = readImage(MediaFixtures::withExif(MediaFixtures::tinyJpeg(), tags));
        ASSERT_TRUE(info) << c.name;
        // The optionals are compared whole, so a row without an altitude fails if the reader
        // reports 0 in place of nothing.
        EXPECT_EQ(info->altitude, c.altitude) << c.name;
        EXPECT_EQ(info->pixelWidth, c.width) << c.name;
        EXPECT_EQ(info->pixelHeight, c.height) << c.name;
    }
}
