#include "model/archive_restore.h"

#include "model_fixtures.h"

#include <gtest/gtest.h>

using Fixtures::archive;
using Fixtures::event;
using Fixtures::invite;
using Fixtures::names;
using Fixtures::uuid;

TEST(ArchiveRestore, OwnedArchivesToRestoreFromInviteRecords)
{
    ArchiveInvite withEvents = invite("TAVR-AAAA-0001", "f1", "Owner@Example.COM");
    withEvents.archiveEvents = {event(11, "A", "V"), event(12, "B", "V")};
    ArchiveInvite retired = invite("TAVR-AAAA-0002", "f2");
    retired.status = QStringLiteral("retired");
    ArchiveInvite retiredOtherCase = invite("TAVR-AAAA-0003", "f3");
    retiredOtherCase.status = QStringLiteral("Retired");
    ArchiveInvite lapsed = invite("TAVR-AAAA-0004", "f4");
    lapsed.status = QStringLiteral("lapsed");
    const QList<ArchiveInvite> invites{
        withEvents, retired, retiredOtherCase, lapsed,
        invite("TAVR-AAAA-0005", ""),                          // no folder
        invite("TAVR-AAAA-0006", "f1"),                        // folder already restored in this pass
        invite("TAVR-AAAA-0007", "f7", "someone@example.com"), // another owner
    };
    const QList<Archive> restored = ownedArchivesToRestore({}, invites, QStringLiteral("owner@example.com"));
    EXPECT_EQ(names(restored), (QStringList{"From TAVR-AAAA-0001", "From TAVR-AAAA-0003", "From TAVR-AAAA-0004"}));
    ASSERT_FALSE(restored.isEmpty());
    EXPECT_TRUE(restored.first().isOwner);
    EXPECT_EQ(restored.first().ownerEmail, QStringLiteral("Owner@Example.COM"));
    EXPECT_EQ(restored.first().eventIds, (QList<QUuid>{uuid(11), uuid(12)}));
    EXPECT_FALSE(restored.first().shareLink);
    EXPECT_TRUE(ownedArchivesToRestore(restored, invites, QStringLiteral("owner@example.com")).isEmpty());
}

TEST(ArchiveRestore, FillGapsOnlyFillsGaps)
{
    Archive privateAlready = archive(1, true, "tavr-a", "");
    privateAlready.privateUploads = true;
    privateAlready.category = QString();
    Archive bare = archive(2, false, "TAVR-B", "");
    Archive complete = archive(3, false, "TAVR-C", "mine");
    complete.category = QStringLiteral("sports");
    QList<Archive> archives{privateAlready, bare, complete, archive(4, false, nullptr)};

    ArchiveInvite a = invite("TAVR-A", "");
    a.privateUploads = false;
    a.category = QStringLiteral("music");
    ArchiveInvite b = invite("TAVR-B", "folder-b");
    b.privateUploads = true;
    b.category = QStringLiteral("wedding");
    ArchiveInvite c = invite("TAVR-C", "theirs");
    c.category = QStringLiteral("music");
    EXPECT_EQ(fillGapsFromInvites(archives, {a, b, c}), 1);

    EXPECT_EQ(archives[0].privateUploads, true);
    EXPECT_EQ(archives[0].category, QString());
    const Archive filled = archives[1];
    EXPECT_EQ(filled.privateUploads, true);
    EXPECT_EQ(filled.category, QStringLiteral("wedding"));
    EXPECT_EQ(filled.driveFolderId, QStringLiteral("folder-b"));
    EXPECT_EQ(archives[2].driveFolderId, QStringLiteral("mine"));
}
