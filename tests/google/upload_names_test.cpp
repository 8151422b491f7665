/*
 * Checks the names given to event folders, contributors and uploaded files, then the folder lookup
 * that relies on them. The two tests that format dates run under a Japanese zone and a German
 * locale, so a name built from the machine's own settings differs from the expected one. The last
 * test works on the fixture's drive and cloud, because it compares folder ids over repeated calls.
 */
#include "drive_fixture.h"

#include "google/upload_names.h"
#include "model/concert_show.h"
#include "model/matched_photo.h"

#include <QLocale>

namespace {
QDateTime utc(int year, int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

ConcertShow show(const QString &name, const QString &venue, const QDateTime &date)
{
    ConcertShow event;
    event.eventName = name;
    event.venue = venue;
    event.date = date;
    return event;
}

// Sets the process's zone and language for one test, as a contributor elsewhere has them.
class ForeignZoneAndLanguage {
public:
    // The initialiser list saves the current settings before the body changes them. tzset makes
    // the C library read TZ again after the change.
    ForeignZoneAndLanguage()
        : m_zone(qgetenv("TZ"))
        , m_locale(QLocale())
    {
        qputenv("TZ", "Asia/Tokyo");
        tzset();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~ForeignZoneAndLanguage()
    {
        // qgetenv gives an empty array for an unset variable, so empty means removing it again.
        // Doing this in the destructor restores the settings even when a test leaves early.
        if (m_zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
        QLocale::setDefault(m_locale);
    }

private:
    QByteArray m_zone;
    QLocale m_locale;
};
} // namespace

TEST(UploadNamesTest, EventFolderNamesUseTheEventZoneInEnglish)
{
    ForeignZoneAndLanguage elsewhere;
    ConcertShow range = show(QStringLiteral("Tour"), QStringLiteral("Arena"), utc(2024, 5, 2, 3)); // May 1 evening in New York
    // This end is 23:30 in New York, the same day as the start, and the name still writes both
    // dates.
    range.endDate = utc(2024, 5, 2, 3, 30);
    ConcertShow allTime = show(QStringLiteral("Band"), QStringLiteral("Everywhere"), utc(2024, 5, 2, 3));
    allTime.allTime = true;
    ConcertShow unknownEnd = show(QString(), QStringLiteral("Hall"), utc(2024, 12, 31, 12));
    // An invalid end date counts as no end, so the name carries a single date.
    unknownEnd.endDate = QDateTime();
    struct Case {
        ConcertShow event;
        QString name;
    };
    // 03:00 UTC is 23:00 the evening before in New York but noon on 2 May in Tokyo. An empty event
    // name drops the " @ " too, an invalid date drops the date part, and quotes, slashes and
    // accents pass through unchanged.
    const Case cases[] = {
        {show(QStringLiteral("Open Air"), QStringLiteral("Harbour Field"), utc(2024, 5, 2, 3)),
         QStringLiteral("Open Air @ Harbour Field - May 01 2024")},
        {show(QString(), QStringLiteral("Harbour Field"), utc(2024, 3, 9, 15)), QStringLiteral("Harbour Field - Mar 09 2024")},
        {range, QStringLiteral("Tour @ Arena - May 01 2024 to May 01 2024")},
        {allTime, QStringLiteral("Band @ Everywhere - All Time")},
        {show(QStringLiteral("Lost"), QStringLiteral("Hall"), QDateTime()), QStringLiteral("Lost @ Hall")},
        {unknownEnd, QStringLiteral("Hall - Dec 31 2024")},
        {show(QStringLiteral("Bob's / Show"), QStringLiteral("Caf\u00e9"), utc(2024, 1, 1, 17)),
         QStringLiteral("Bob's / Show @ Caf\u00e9 - Jan 01 2024")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadNames::eventFolderName(c.event), c.name);
}

TEST(UploadNamesTest, ContributorSlugs)
{
    struct Case {
        QString email;
        QString slug;
    };
    // The part before the at sign is lower-cased, stripped of punctuation and cut to ten letters:
    // Night.Owl+Fans becomes nightowlfans, then nightowlfa. With nothing before the at sign the
    // domain is used instead, and when no letters are left the slug is "user".
    const Case cases[] = {
        {QStringLiteral("Night.Owl+Fans@example.com"), QStringLiteral("nightowlfa")},
        {QStringLiteral("ana@example.com"), QStringLiteral("ana")},
        {QStringLiteral("@example.com"), QStringLiteral("examplecom")},
        {QStringLiteral("..+@example.com"), QStringLiteral("user")},
        {QString(), QStringLiteral("user")},
        {QStringLiteral("J\u00f6rg.M\u00fcller@example.de"), QStringLiteral("j\u00f6rgm\u00fcller")},
        {QStringLiteral("\U0001D400\U0001D401@x"), QStringLiteral("\U0001D400\U0001D401")}, // letters beyond the BMP stay whole
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadNames::contributorSlug(c.email), c.slug) << c.email.toStdString();
}

TEST(UploadNamesTest, FileNamesCarryTheCaptureTimeInTheEventZoneAndTheRightExtension)
{
    ForeignZoneAndLanguage elsewhere;
    const auto item = [](bool video, const QString &path) {
        MatchedPhoto photo;
        photo.dateTaken = utc(2024, 7, 4, 1, 2); // July 3, 21:02 in New York
        photo.isVideo = video;
        if (!path.isEmpty()) {
            LVFileSource file;
            file.path = path.toUtf8();
            file.bytes = 1;
            photo.file = file;
        }
        return photo;
    };
    struct Case {
        MatchedPhoto photo;
        int index;
        bool original;
        QString name;
    };
    // The number is the zero-based index plus one, padded to three digits and free to grow: 41
    // gives 042 and 999 gives 1000. A photo is named .jpg unless a file's original is sent, which
    // keeps its own extension in lower case. A video keeps its file's extension even with the flag
    // false, and falls back to .mov without one.
    const Case cases[] = {
        {item(false, {}), 0, false, QStringLiteral("2024-07-03_21-02-00_ana_001.jpg")},
        {item(true, {}), 41, true, QStringLiteral("2024-07-03_21-02-00_ana_042.mov")},
        {item(false, QStringLiteral("/p/IMG_1.HEIC")), 0, false, QStringLiteral("2024-07-03_21-02-00_ana_001.jpg")},
        {item(false, QStringLiteral("/p/IMG_1.HEIC")), 0, true, QStringLiteral("2024-07-03_21-02-00_ana_001.heic")},
        {item(true, QStringLiteral("/p/clip.MP4")), 0, false, QStringLiteral("2024-07-03_21-02-00_ana_001.mp4")},
        {item(true, QStringLiteral("/p/clip")), 0, true, QStringLiteral("2024-07-03_21-02-00_ana_001.mov")},
        {item(false, {}), 999, false, QStringLiteral("2024-07-03_21-02-00_ana_1000.jpg")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadNames::uploadFileName(c.photo, c.index, QStringLiteral("ana"), c.original), c.name);
}

namespace {
class EventFolderTest : public DriveFixture {};
} // namespace

TEST_F(EventFolderTest, TheEventFolderIsFoundOrMadeOnce)
{
    const ConcertShow event = show(QStringLiteral("Open Air"), QStringLiteral("Harbour"), utc(2024, 5, 2, 3));
    const std::optional<QString> noParent;
    // Without a parent the folder lands under a Loomvale folder, and the second call has to find
    // it there and not add another.
    const QString own = runTask(drive->ensureEventFolder(event, noParent));
    EXPECT_EQ(runTask(drive->ensureEventFolder(event, noParent)), own);
    const QString root = *runTask(drive->findFolder(QStringLiteral("Loomvale"), noParent));
    EXPECT_EQ(runTask(drive->findFolder(QStringLiteral("Open Air @ Harbour - May 01 2024"), root)), own);

    const QString archive = runTask(drive->createFolder(QStringLiteral("Archive"), noParent));
    const std::optional<QString> parent = archive;
    const QString inArchive = runTask(drive->ensureEventFolder(event, parent));
    // The same event under another parent is a separate folder, so the lookup depends on the
    // parent as well as the name.
    EXPECT_NE(inArchive, own);
    EXPECT_EQ(runTask(drive->ensureEventFolder(event, parent)), inArchive);
    // Drive allows several folders with one name, so a duplicate root is looked for by counting.
    int roots = 0;
    for (const QJsonValue &file : cloud->driveFiles())
        roots += file[u"name"].toString() == u"Loomvale";
    EXPECT_EQ(roots, 1);
}
