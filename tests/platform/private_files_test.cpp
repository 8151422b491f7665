#include "platform/private_files.h"
#include "platform/sha256.h"
#include "platform/user_defaults.h"
#include "sources/mac_drive_memory.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// No umask: whatever the program's data gets, it gets from the program.
class NoUmask {
public:
    NoUmask()
        : m_saved(::umask(0))
    {
    }
    ~NoUmask() { ::umask(m_saved); }
    NoUmask(const NoUmask &) = delete;
    NoUmask &operator=(const NoUmask &) = delete;

private:
    mode_t m_saved;
};

mode_t modeOf(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// What an older version left: folders 0755 and files 0644 (0777 and 0666 with no umask).
void leaveWide(const QString &base, const QStringList &folders, const QString &file)
{
    for (const QString &folder : folders) {
        QDir().mkpath(base + u'/' + folder);
        ::chmod(QFile::encodeName(base + u'/' + folder).constData(), 0755);
    }
    QFile wide(base + u'/' + file);
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    wide.write(file.endsWith(u".json") ? "{}" : "");
    wide.close();
    ::chmod(QFile::encodeName(wide.fileName()).constData(), 0644);
}

struct Writer {
    const char *name;
    QStringList folders; // the program's own, below the base
    QString file;
    std::function<void(const QString &base)> write;
};

const QString driveRoot = QStringLiteral("/media/someone/Travel");

const Writer writers[] = {
    {"settings, synced", {QStringLiteral("Loomvale")}, QStringLiteral("Loomvale/defaults.ini"),
     [](const QString &base) {
         UserDefaults defaults(base + QStringLiteral("/Loomvale/defaults.ini"));
         defaults.setString(QStringLiteral("Loomvale_LastUid"), QStringLiteral("u1"));
         defaults.sync();
     }},
    {"settings, written when the store goes", {QStringLiteral("Loomvale")}, QStringLiteral("Loomvale/defaults.ini"),
     [](const QString &base) {
         UserDefaults(base + QStringLiteral("/Loomvale/defaults.ini")).setBoolean(QStringLiteral("LVMac_Flag"), true);
     }},
    {"drive memory", {QStringLiteral("Loomvale"), QStringLiteral("Loomvale/DriveMemory")},
     QStringLiteral("Loomvale/DriveMemory/") + QString::fromLatin1(Sha256::hex(driveRoot.toUtf8())) + QStringLiteral(".json"),
     [](const QString &base) {
         MacDriveMemory memory(driveRoot, base);
         memory.store({{"/a.jpg", {1, 2, 3, {}, {}, true, 0, {}, 0, 0}}});
         memory.save();
     }},
};
} // namespace

TEST(PrivateFiles, EveryWriterLeavesItsFoldersAndFilesToTheUserAlone)
{
    const NoUmask noUmask;
    for (const bool olderVersionWasHere : {false, true}) {
        for (const Writer &writer : writers) {
            SCOPED_TRACE(std::string(writer.name) + (olderVersionWasHere ? ", over wide leftovers" : ""));
            const TempDir base;
            if (olderVersionWasHere)
                leaveWide(base.path(), writer.folders, writer.file);
            writer.write(base.path());
            for (const QString &folder : writer.folders)
                EXPECT_EQ(modeOf(base.filePath(folder)), 0700u) << folder.toStdString();
            EXPECT_EQ(modeOf(base.filePath(writer.file)), 0600u);
        }
    }
}

TEST(PrivateFiles, TheSystemsBaseFolderKeepsItsModeAndALinkIsNotFollowed)
{
    const NoUmask noUmask;
    const TempDir base;
    ::chmod(QFile::encodeName(base.path()).constData(), 0755);
    EXPECT_TRUE(PrivateFiles::makeFolder(base.path(), QStringLiteral("Loomvale/Loomvale")));
    EXPECT_EQ(modeOf(base.path()), 0755u);

    const TempDir elsewhere;
    ::chmod(QFile::encodeName(elsewhere.path()).constData(), 0755);
    ASSERT_TRUE(QFile::link(elsewhere.path(), base.filePath(QStringLiteral("Linked"))));
    EXPECT_FALSE(PrivateFiles::makeFolder(base.path(), QStringLiteral("Linked")));
    EXPECT_EQ(modeOf(elsewhere.path()), 0755u);
}
