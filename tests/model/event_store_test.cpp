#include "model/event_store.h"
#include "model/stored_json.h"

#include "model_fixtures.h"
#include "support/test_paths.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using Fixtures::uuid;

namespace {
ConcertShow show(int id, const char *name = "Show", const char *venue = "Hall", double lat = 1, double lon = 2)
{
    ConcertShow s;
    s.id = uuid(id);
    s.eventName = QString::fromUtf8(name);
    s.venue = QString::fromUtf8(venue);
    s.date = Fixtures::utc(2025, 6, 1);
    s.latitude = lat;
    s.longitude = lon;
    s.radiusKm = 1;
    return s;
}

ConcertShow sampleEvent(int id)
{
    return show(id, "", "Madison Square Garden", 40.750505, -73.9934);
}

QByteArray storedList(const QList<ConcertShow> &shows)
{
    QJsonArray array;
    for (const ConcertShow &s : shows)
        array.append(s.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<QUuid> ids(const QList<ConcertShow> &shows)
{
    QList<QUuid> out;
    for (const ConcertShow &s : shows)
        out.append(s.id);
    return out;
}
} // namespace

TEST(EventStoreTest, NothingStoredStartsEmptyAndStoresAnEmptyList)
{
    IsolatedDefaults store;
    EventStore events(store.defaults());
    EXPECT_TRUE(events.shows().isEmpty());
    EXPECT_EQ(store.defaults().data(EventStore::saveKey), QByteArray("[]"));
}

TEST(EventStoreTest, SampleEventRule)
{
    ConcertShow linked = sampleEvent(5);
    linked.archiveId = uuid(100);
    const struct Case {
        const char *name;
        ConcertShow candidate;
        bool isSampleEvent;
    } cases[] = {
        {"sample event", sampleEvent(1), true},
        {"beyond the tolerance", show(2, "", "Madison Square Garden", 40.7506, -73.9934), false},
        {"named", show(3, "Knicks", "Madison Square Garden", 40.7505, -73.9934), false},
        {"venue in other case", show(4, "", "madison square garden", 40.7505, -73.9934), false},
        {"linked to an archive", linked, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EventStore::isSampleEvent(c.candidate), c.isSampleEvent) << c.name;
}

TEST(EventStoreTest, SampleEventIsSweptOnceAndARealLookalikeLaterIsKept)
{
    IsolatedDefaults store;
    store.defaults().setData(EventStore::saveKey, storedList({show(1), sampleEvent(2)}));
    {
        EventStore events(store.defaults());
        EXPECT_EQ(ids(events.shows()), QList<QUuid>{uuid(1)});
        EXPECT_EQ(store.defaults().data(EventStore::saveKey), storedList({show(1)}));

        // The user saves an unnamed event at the same place afterwards.
        events.setShows({show(1), sampleEvent(3)});
        events.save();
    }
    const auto afterRestart = store.reopen();
    EventStore reopened(*afterRestart);
    EXPECT_EQ(ids(reopened.shows()), (QList<QUuid>{uuid(1), uuid(3)}));
}

TEST(EventStoreTest, OneBadRecordDoesNotEmptyTheListAndIsKeptAside)
{
    IsolatedDefaults store;
    QJsonObject noEnabledFlag = show(2).toJson();
    noEnabledFlag.remove(u"isEnabled");
    const QByteArray stored =
        QJsonDocument(QJsonArray{show(1).toJson(), noEnabledFlag}).toJson(QJsonDocument::Compact);
    store.defaults().setData(EventStore::saveKey, stored);

    EventStore events(store.defaults());
    EXPECT_EQ(ids(events.shows()), QList<QUuid>{uuid(1)});
    events.save();
    EXPECT_EQ(store.defaults().data(StoredJson::setAsideKey(EventStore::saveKey)), stored);
}

TEST(EventStoreTest, LinkingAndLookups)
{
    IsolatedDefaults store;
    EventStore events(store.defaults());
    ConcertShow elsewhere = show(2);
    elsewhere.archiveId = uuid(200);
    events.setShows({show(1), elsewhere, show(3)});
    events.save();

    Archive first = Fixtures::archive(100, true, "A");
    first.eventIds = {uuid(1), uuid(2)};
    Archive second = Fixtures::archive(101, true, "B");
    second.eventIds = {uuid(1), uuid(3)};
    events.linkShowsToArchives({first, second});

    EXPECT_EQ(events.shows()[0].archiveId, uuid(100)) << "the first archive keeps it";
    EXPECT_EQ(events.shows()[1].archiveId, uuid(200)) << "linked events never move";
    EXPECT_EQ(events.shows()[2].archiveId, uuid(101));
    EXPECT_EQ(ids(events.showsForArchive(uuid(100))), QList<QUuid>{uuid(1)});
    EXPECT_TRUE(events.showsForArchive(std::nullopt).isEmpty());
    EXPECT_EQ(EventStore(*store.reopen()).shows(), events.shows());
}

TEST(EventStoreTest, UpdateShowOfAnUnknownEventWritesNothing)
{
    IsolatedDefaults store;
    EventStore events(store.defaults());
    events.setShows({show(1)});
    events.save();
    const QByteArray before = *store.defaults().data(EventStore::saveKey);

    events.updateShow(show(9, "Changed"));
    EXPECT_EQ(store.defaults().data(EventStore::saveKey), before);

    events.updateShow(show(1, "Changed"));
    EXPECT_EQ(events.shows()[0].eventName, QStringLiteral("Changed"));
    EXPECT_NE(store.defaults().data(EventStore::saveKey), before);
}
