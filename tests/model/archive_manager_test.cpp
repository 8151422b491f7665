#include "model/archive_manager.h"
#include "model/stored_json.h"

#include "fake_invite_records.h"
#include "model_fixtures.h"
#include "support/run_task.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Fixtures::archive;
using Fixtures::event;
using Fixtures::invite;
using Fixtures::names;
using Fixtures::utc;
using Fixtures::uuid;

namespace {
class ArchiveManagerTest : public ::testing::Test {
protected:
    IsolatedDefaults store;
    FakeInviteRecords records;
};
} // namespace

TEST_F(ArchiveManagerTest, AddJoinedArchiveFindsByFolderElseByCode)
{
    ArchiveManager manager(store.defaults(), records);
    Archive joinedElsewhere = archive(1, false, "TAVR-AAAA-1111", "folder-x");
    Archive byCode = archive(2, false, "tavr-bbbb-2222", "");
    manager.setJoinedArchives({joinedElsewhere, byCode});
    manager.setMyArchives({archive(3, true, "TAVR-CCCC-3333", "folder-c")});

    const struct Case {
        const char *name;
        ArchiveInvite invite;
        std::optional<QUuid> existing; // nothing: a new joined archive
    } cases[] = {
        {"same folder", invite("OTHER", "folder-x"), uuid(1)},
        {"a folder never matches by code", invite("TAVR-AAAA-1111", "folder-y"), std::nullopt},
        {"no folder: code without regard to case", invite("TAVR-BBBB-2222", ""), uuid(2)},
        {"neither folder nor code", invite("", ""), std::nullopt},
        {"owned archives are not searched", invite("TAVR-CCCC-3333", "folder-c"), std::nullopt},
    };
    for (const Case &c : cases) {
        const qsizetype before = manager.joinedArchives().size();
        const Archive result = manager.addJoinedArchive(c.invite);
        if (c.existing) {
            EXPECT_EQ(result.id, *c.existing) << c.name;
            EXPECT_EQ(manager.joinedArchives().size(), before) << c.name;
        } else {
            EXPECT_EQ(manager.joinedArchives().size(), before + 1) << c.name;
            EXPECT_FALSE(result.isOwner);
            EXPECT_EQ(result.inviteCode, c.invite.code);
            EXPECT_EQ(result.contributorPermission, ContributorPermission::canAddEvents);
            EXPECT_TRUE(result.eventIds.isEmpty());
        }
    }
    const auto afterRestart = store.reopen();
    ArchiveManager reloaded(*afterRestart, records);
    EXPECT_EQ(reloaded.joinedArchives().size(), manager.joinedArchives().size());
}

TEST_F(ArchiveManagerTest, SaveAndLoadRoundTripAndUnknownArchiveStillSaves)
{
    {
        ArchiveManager manager(store.defaults(), records);
        manager.setMyArchives({archive(1, true, "A")});
        manager.updateArchive(archive(9, false, "missing"));
    }
    ASSERT_TRUE(store.defaults().contains(ArchiveManager::joinedArchivesKey));
    const auto afterRestart = store.reopen();
    ArchiveManager reloaded(*afterRestart, records);
    EXPECT_EQ(names(reloaded.myArchives()), QStringList{QStringLiteral("Archive 1")});
    EXPECT_TRUE(reloaded.joinedArchives().isEmpty());
}

TEST_F(ArchiveManagerTest, OneUnreadableArchiveNeitherEmptiesTheListNorIsLost)
{
    QJsonObject bad = archive(2, true, "B").toJson();
    bad.insert(u"contributorPermission", QStringLiteral("Admin"));
    const QByteArray stored =
        QJsonDocument(QJsonArray{archive(1, true, "A").toJson(), bad}).toJson(QJsonDocument::Compact);
    store.defaults().setData(ArchiveManager::myArchivesKey, stored);
    store.defaults().setData(ArchiveManager::joinedArchivesKey, "not json");

    ArchiveManager manager(store.defaults(), records);
    EXPECT_EQ(names(manager.myArchives()), QStringList{QStringLiteral("Archive 1")});
    manager.save();
    EXPECT_EQ(store.defaults().data(StoredJson::setAsideKey(ArchiveManager::myArchivesKey)), stored);
    EXPECT_EQ(store.defaults().data(StoredJson::setAsideKey(ArchiveManager::joinedArchivesKey)), QByteArray("not json"));
}

TEST_F(ArchiveManagerTest, RestoreOwnedArchivesFillsGapsAddsOnceAndSaves)
{
    ArchiveManager manager(store.defaults(), records);
    manager.setMyArchives({archive(1, true, "TAVR-AAAA-0001", "")});
    const QList<ArchiveInvite> invites{
        invite("TAVR-AAAA-0001", "f1"),
        invite("TAVR-AAAA-0002", "f2", "Owner@Example.COM"),
        invite("TAVR-AAAA-0003", "f3", "someone@example.com"),
    };
    EXPECT_EQ(manager.restoreOwnedArchives(invites, QStringLiteral("owner@example.com")), 1)
        << "the archive whose folder the backfill filled is not restored again";
    EXPECT_EQ(names(manager.myArchives()), (QStringList{"Archive 1", "From TAVR-AAAA-0002"}));
    EXPECT_EQ(manager.myArchives()[0].driveFolderId, QStringLiteral("f1"));
    EXPECT_EQ(manager.restoreOwnedArchives(invites, QStringLiteral("owner@example.com")), 0);
    EXPECT_EQ(ArchiveManager(*store.reopen(), records).myArchives().size(), 2);
}

TEST_F(ArchiveManagerTest, ListsNotifyOnlyWhenTheyChange)
{
    ArchiveManager manager(store.defaults(), records);
    manager.setMyArchives({archive(1, true, "TAVR-A", "")});
    manager.setJoinedArchives({archive(2, false, "TAVR-B")});
    QSignalSpy mine(&manager, &ArchiveManager::myArchivesChanged);
    QSignalSpy joined(&manager, &ArchiveManager::joinedArchivesChanged);

    manager.setMyArchives(manager.myArchives());
    manager.updateArchive(manager.joinedArchives()[0]);
    EXPECT_EQ(manager.backfillFromInvites({invite("TAVR-A", "folder-a")}), 1);
    EXPECT_EQ(manager.myArchives()[0].driveFolderId, QStringLiteral("folder-a"));
    EXPECT_EQ(manager.backfillFromInvites({invite("TAVR-A", "folder-a")}), 0);
    EXPECT_EQ(mine.size(), 1);
    EXPECT_EQ(joined.size(), 0);
}

TEST_F(ArchiveManagerTest, RestoreJoinedArchivesFromContributions)
{
    ArchiveManager manager(store.defaults(), records);
    Archive joined = archive(1, false, "TAVR-J", "folder-j");
    joined.excludedEventIds = QStringList{QStringLiteral("b"), QStringLiteral("c")};
    manager.setJoinedArchives({joined});
    manager.setMyArchives({archive(2, true, "TAVR-MINE", "folder-m")});

    auto record = [](int id, const char *folder, const char *code, std::optional<QStringList> excluded) {
        ContributionRecord r;
        r.id = uuid(id);
        r.archiveName = QStringLiteral("Record %1").arg(id);
        r.ownerEmail = QStringLiteral("o@example.com");
        r.driveFolderId = QString::fromUtf8(folder);
        r.inviteCode = QString::fromUtf8(code);
        r.excludedEventIds = excluded;
        r.archiveEvents = {event(30 + id, "E", "V")};
        return r;
    };
    const int added = manager.restoreJoinedArchives({
        record(10, "folder-j", "", QStringList{QStringLiteral("c"), QStringLiteral("a")}),
        record(11, "folder-m", "", std::nullopt), // owned: passed over
        record(12, "", "tavr-new", std::nullopt),
    });
    EXPECT_EQ(added, 1);
    EXPECT_EQ(manager.joinedArchives()[0].excludedEventIds, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(manager.joinedArchives()[0].name, QStringLiteral("Archive 1"));
    const Archive created = manager.joinedArchives()[1];
    EXPECT_EQ(created.id, uuid(12));
    EXPECT_EQ(created.inviteCode, QStringLiteral("tavr-new"));
    EXPECT_EQ(created.contributorPermission, ContributorPermission::uploadOnly);
    EXPECT_EQ(created.eventIds, QList<QUuid>{uuid(42)});

    // The same exclusions in another order are rewritten sorted.
    Archive unsorted = manager.joinedArchives()[0];
    unsorted.excludedEventIds = QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
    manager.updateArchive(unsorted);
    EXPECT_EQ(manager.restoreJoinedArchives({record(10, "folder-j", "", QStringList{"a", "b", "c"})}), 0);
    EXPECT_EQ(manager.joinedArchives()[0].excludedEventIds, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ArchiveManager(*store.reopen(), records).joinedArchives()[0].excludedEventIds,
              (QStringList{"a", "b", "c"}));
}

TEST_F(ArchiveManagerTest, RefreshReconcilesWithTheRecord)
{
    ArchiveManager manager(store.defaults(), records);
    Archive owned = archive(1, true, "TAVR-R");
    owned.archiveEvents = {event(1, "Show", "Hall"), event(2, "Gone", "Park")};
    manager.setMyArchives({owned, archive(2, true, nullptr)});
    manager.save();

    ArchiveInvite record = invite("TAVR-R", "folder");
    record.archiveEvents = {event(101, "Show", "Hall")};
    records.invites.insert(QStringLiteral("TAVR-R"), record);

    EXPECT_EQ(runTask(manager.refreshEvents(uuid(1))), 1);
    ASSERT_EQ(manager.myArchives()[0].archiveEvents.size(), 1);
    EXPECT_EQ(manager.myArchives()[0].archiveEvents[0].id, uuid(1));

    const QByteArray storedAfterChange = *store.defaults().data(ArchiveManager::myArchivesKey);
    EXPECT_EQ(runTask(manager.refreshEvents(uuid(1))), 0);
    EXPECT_EQ(store.defaults().data(ArchiveManager::myArchivesKey), storedAfterChange);

    EXPECT_EQ(runTask(manager.refreshEvents(uuid(2))), std::nullopt) << "no invite code";
    EXPECT_EQ(runTask(manager.refreshEvents(uuid(7))), std::nullopt) << "unknown archive";
    records.invites.clear();
    EXPECT_EQ(runTask(manager.refreshEvents(uuid(1))), std::nullopt) << "failed read";
}

TEST_F(ArchiveManagerTest, RefreshKeepsChangesMadeWhileTheRecordWasRead)
{
    ArchiveManager manager(store.defaults(), records);
    Archive owned = archive(1, true, "TAVR-R");
    owned.archiveEvents = {event(1, "Show", "Hall")};
    manager.setMyArchives({owned});
    ArchiveInvite record = invite("TAVR-R", "folder");
    record.archiveEvents = {event(101, "Show", "Hall"), event(102, "Encore", "Hall")};
    records.invites.insert(QStringLiteral("TAVR-R"), record);

    records.holdLookups = true;
    std::optional<int> changes;
    bool done = false;
    auto body = [&]() -> QCoro::Task<> {
        changes = co_await manager.refreshEvents(uuid(1));
        done = true;
    };
    auto refresh = body();
    Archive renamed = manager.myArchives()[0];
    renamed.name = QStringLiteral("Renamed meanwhile");
    manager.updateArchive(renamed);
    records.release();

    ASSERT_TRUE(done);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager.myArchives()[0].name, QStringLiteral("Renamed meanwhile"));
    EXPECT_EQ(manager.myArchives()[0].archiveEvents.size(), 2);
}
