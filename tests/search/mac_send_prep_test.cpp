#include "search/mac_send_prep.h"
#include "support/media_fixtures.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

SendChoice fileChoice(const QString &key, const QString &path)
{
    FileSourceReader::Request request;
    request.path = path;
    request.sourceLabel = QStringLiteral("Shoot");
    return {key, request};
}

QStringList keysOf(const QList<PreparedChoice> &prepared)
{
    QStringList keys;
    for (const PreparedChoice &choice : prepared)
        keys.append(choice.itemKey);
    return keys;
}
} // namespace

TEST(MacSendPrep, DropsUnreadableFilesAndRepeatedShotsKeepingTheFirst)
{
    TempDir dir;
    const QByteArray shot = MediaFixtures::withExif(MediaFixtures::tinyJpeg(), {{"Exif.Image.Make", "Nikon"}});
    const QString first = writeFile(dir.filePath(QStringLiteral("Shoot/a.jpg")), shot);
    const QString copy = writeFile(dir.filePath(QStringLiteral("Backup/a copy.jpg")), shot);
    const QString other = writeFile(dir.filePath(QStringLiteral("Shoot/b.jpg")), MediaFixtures::tinyPng());
    const QList<SendChoice> choices{
        fileChoice(QStringLiteral("copy"), copy), // chosen first, so it wins over the same bytes later
        {QStringLiteral("library-1"), std::nullopt},
        fileChoice(QStringLiteral("first"), first),
        fileChoice(QStringLiteral("gone"), dir.filePath(QStringLiteral("Shoot/gone.jpg"))),
        fileChoice(QStringLiteral("other"), other),
    };

    MacSendPrep prep;
    QSignalSpy working(&prep, &MacSendPrep::workingChanged);
    const QList<PreparedChoice> prepared = runTask(prep.prepare(choices));

    EXPECT_EQ(keysOf(prepared), (QStringList{QStringLiteral("copy"), QStringLiteral("library-1"), QStringLiteral("other")}));
    ASSERT_TRUE(prepared[0].file);
    EXPECT_EQ(prepared[0].file->path, copy);
    EXPECT_EQ(prepared[0].file->cameraMake, QStringLiteral("Nikon"));
    EXPECT_FALSE(prepared[1].file);
    EXPECT_EQ(prep.total(), 5);
    EXPECT_EQ(prep.done(), 5);
    EXPECT_EQ(prep.unreadable(), 1);
    EXPECT_EQ(prep.sameShotDropped(), 1);
    EXPECT_FALSE(prep.working());
    EXPECT_EQ(working.size(), 2);
}

TEST(MacSendPrep, NothingChosen)
{
    MacSendPrep prep;
    EXPECT_TRUE(runTask(prep.prepare({})).isEmpty());
    EXPECT_EQ(prep.total(), 0);
    EXPECT_EQ(prep.done(), 0);
    EXPECT_FALSE(prep.working());
}

TEST(MacSendPrep, AtMostFourReadsAtOnce)
{
    // Each read waits until four are under way (or every read has started),
    // so the reads must overlap four deep, and any fifth would be seen.
    constexpr int files = 10;
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int started = 0;
    int mostAtOnce = 0;
    MacSendPrep prep([&](const FileSourceReader::Request &request) -> std::optional<LVFileSource> {
        std::unique_lock lock(mutex);
        ++started;
        mostAtOnce = std::max(mostAtOnce, ++running);
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return running >= MacSendPrep::readsAtOnce || started == files; });
        --running;
        LVFileSource file;
        file.path = request.path;
        file.sha256 = request.path; // each its own shot
        return file;
    });
    QList<SendChoice> choices;
    for (int i = 0; i < files; ++i)
        choices.append(fileChoice(QString::number(i), QStringLiteral("/shoot/%1.jpg").arg(i)));

    const QList<PreparedChoice> prepared = runTask(prep.prepare(choices));

    EXPECT_EQ(prepared.size(), files);
    EXPECT_EQ(mostAtOnce, MacSendPrep::readsAtOnce);
    EXPECT_EQ(keysOf(prepared).first(), QStringLiteral("0"));
    EXPECT_EQ(keysOf(prepared).last(), QStringLiteral("9"));
}
