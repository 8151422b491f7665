/*
 * Holds ArchiveListCodec to one rule: whatever it reuses from earlier work, its output must parse
 * to the same JSON as writing out every archive afresh. The second test stores a large list and
 * has ArchiveManager load it, once read at once and once awaited through its signal.
 */
#include "model/archive_list_codec.h"
#include "model/archive_manager.h"

#include "fake_invite_records.h"
#include "model_fixtures.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Fixtures::archive;
using Fixtures::event;

namespace {
// What the list must read as: the plain JSON array of the archives' records.
QJsonArray plainForm(const QList<Archive> &archives)
{
    QJsonArray array;
    for (const Archive &a : archives)
        array.append(a.toJson());
    return array;
}

QJsonArray parsed(const QByteArray &stored)
{
    // Text that doesn't parse gives an empty array, so broken output differs from the plain form
    // of any list with archives in it.
    return QJsonDocument::fromJson(stored).array();
}

QList<Archive> bigCollection(int archives, int eventsEach)
{
    QList<Archive> list;
    for (int a = 0; a < archives; ++a) {
        Archive owned = archive(a + 1, true, "TAVR-BIG");
        for (int e = 0; e < eventsEach; ++e)
            owned.archiveEvents.append(event(1000 * a + e, "A rather long event name", "A venue with a name"));
        list.append(owned);
    }
    return list;
}
} // namespace

TEST(ArchiveListCodecTest, WritesThePlainFormAndReusesOnlyUnchangedEvents)
{
    Archive first = archive(1, true, "A");
    first.archiveEvents = {event(1, "One", "V"), event(2, "Two", "V")};
    Archive second = archive(2, false, nullptr);
    QList<Archive> archives{first, second};

    // One codec is kept across the calls, because a new one would have nothing to reuse.
    ArchiveListCodec codec;
    EXPECT_EQ(parsed(codec.encode(archives)), plainForm(archives));

    // One event changes while their number stays the same, and the other archive changes outside
    // its events. Reusing either by count or position would bring back the old name.
    archives[0].archiveEvents[1].eventName = QStringLiteral("Changed");
    archives[1].name = QStringLiteral("Renamed");
    EXPECT_EQ(parsed(codec.encode(archives)), plainForm(archives));

    // Decoding also returns a codec that goes with the list. Encoding with it after an event is
    // removed shows that it doesn't write the stored events back.
    ArchiveListCodec::Decoded decoded = ArchiveListCodec::decode(codec.encode(archives));
    ASSERT_TRUE(decoded.list.records);
    decoded.list.records->first().archiveEvents.removeLast();
    EXPECT_EQ(parsed(decoded.codec.encode(*decoded.list.records)), plainForm(*decoded.list.records));
    EXPECT_EQ(parsed(ArchiveListCodec().encode({})), QJsonArray());
}

TEST(ArchiveListCodecTest, BigStoresLoadInTheBackgroundAndReadsWaitForThem)
{
    IsolatedDefaults store;
    FakeInviteRecords records;
    const QList<Archive> archives = bigCollection(4, 2000);
    store.defaults().setData(ArchiveManager::myArchivesKey, ArchiveListCodec().encode(archives));
    // Makes sure the list is big enough for the background load; a smaller one could pass without
    // testing it.
    ASSERT_GE(store.defaults().data(ArchiveManager::myArchivesKey)->size(), ArchiveManager::backgroundLoadBytes);

    // Read straight away with no event loop running in between, so myArchives itself has to see
    // the load through.
    ArchiveManager waiting(store.defaults(), records);
    EXPECT_EQ(waiting.myArchives().size(), 4) << "a read before the load ends waits for it";
    EXPECT_TRUE(waiting.isLoaded());

    ArchiveManager signalling(store.defaults(), records);
    QSignalSpy loaded(&signalling, &ArchiveManager::isLoadedChanged);
    // The load may already be over, and waiting for a signal that has been sent would run into the
    // timeout.
    if (!signalling.isLoaded()) {
        ASSERT_TRUE(loaded.wait(20000));
    }
    EXPECT_EQ(signalling.myArchives().first().archiveEvents.size(), 2000);
}
