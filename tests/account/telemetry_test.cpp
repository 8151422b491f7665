// Telemetry records and the profile's presence stamp.
#include "account/telemetry.h"

#include "account_fixture.h"

#include <gtest/gtest.h>

// Checks the record built for a telemetry event, the day it is filed under, and the presence stamp
// written into a user's profile. The first two tests pass plain values to static functions and
// need no cloud. The others send through a Telemetry object to the fixture's cloud. Its calls give
// the tests nothing to await, so they poll with waitForCloud before reading what was stored.
TEST(TelemetryRecord, FixedKeysComeFirstAndExtrasNeverReplaceThem)
{
    const QDateTime at(QDate(2026, 3, 2), QTime(4, 30), Qt::UTC);
    struct Case {
        const char *name;
        // A missing e-mail and an empty one differ: nullopt is recorded as "unknown", an empty
        // string as "".
        std::optional<QString> email;
        QHash<QString, QString> extra;
        QByteArray expected;
    };
    // In the last case the extra key "action" comes out as "m_action", so the record's own
    // "action" still says "launch".
    const Case cases[] = {
        {"no e-mail", std::nullopt, {},
         R"({"action":"launch","email":"unknown","at":"2026-03-02T04:30:00Z","build":"1.2"})"},
        {"an empty e-mail stays empty", QString(), {},
         R"({"action":"launch","email":"","at":"2026-03-02T04:30:00Z","build":"1.2"})"},
        {"capitals are lowered, extras prefixed", QStringLiteral("Ann@Example.COM"),
         {{QStringLiteral("action"), QStringLiteral("spoof")}, {QStringLiteral("items"), QStringLiteral("3")}},
         R"({"action":"launch","email":"ann@example.com","at":"2026-03-02T04:30:00Z","build":"1.2",)"
         R"("m_action":"spoof","m_items":"3"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Telemetry::eventRecord(QStringLiteral("launch"), c.email, c.extra, at, QStringLiteral("1.2")),
                  jsonObject(c.expected));
    }
}

TEST(TelemetryRecord, ActionsAreFiledUnderTheNewYorkDay)
{
    // 23:30 in New York is already the next day in UTC.
    EXPECT_EQ(Telemetry::dayKey(QDateTime(QDate(2026, 7, 5), QTime(3, 30), Qt::UTC)), u"2026-07-04");
    // New York is four hours behind UTC in July, so its day turns at 04:00 UTC: 04:30 is already
    // 00:30 on the 5th.
    EXPECT_EQ(Telemetry::dayKey(QDateTime(QDate(2026, 7, 5), QTime(4, 30), Qt::UTC)), u"2026-07-05");
}

class TelemetryTest : public AccountFixture {
protected:
    Telemetry telemetry{database, QStringLiteral("1.2"), QStringLiteral("0.9.3"), clock};
};

TEST_F(TelemetryTest, AnEventIsAddedUnderItsDayBesideTheOthers)
{
    clock.set(QDateTime(QDate(2026, 7, 5), QTime(3, 30), Qt::UTC));
    telemetry.logEvent(QStringLiteral("launch"), QStringLiteral("Alice@Example.com"));
    telemetry.logEvent(QStringLiteral("upload_complete"), std::nullopt, {{QStringLiteral("items"), QStringLiteral("2")}});

    // Waiting for two records also proves that the second event was added: a write that replaced
    // the day would leave one.
    ASSERT_TRUE(waitForCloud(QStringLiteral("telemetry/2026-07-04"),
                             [](const QJsonValue &day) { return day.toObject().size() == 2; }));
    QStringList actions;
    for (const QJsonValue &record : cloud->databaseAt(QStringLiteral("telemetry/2026-07-04")).toObject())
        actions.append(record[QStringLiteral("action")].toString());
    // Sorted because the order of the records under a day is not part of what is checked.
    actions.sort();
    EXPECT_EQ(actions, (QStringList{QStringLiteral("launch"), QStringLiteral("upload_complete")}));
}

TEST_F(TelemetryTest, PresenceChangesOnlyItsOwnProfileKeys)
{
    // The two seeded values must survive; a write that replaced the whole profile would lose them.
    cloud->seed(json(R"({"users":{"uid-alice":{"profile":{"username":"al","email":"alice@example.com"}}}})"));
    telemetry.updateProfilePresence(QStringLiteral("uid-alice"));

    // The seed has no lastSeenAt, so its appearance shows that the write has arrived.
    ASSERT_TRUE(waitForCloud(QStringLiteral("users/uid-alice/profile"),
                             [](const QJsonValue &p) { return p.toObject().contains(QStringLiteral("lastSeenAt")); }));
    const QJsonObject profile = cloud->databaseAt(QStringLiteral("users/uid-alice/profile")).toObject();
    EXPECT_EQ(profile.value(QStringLiteral("username")).toString(), u"al");
    EXPECT_EQ(profile.value(QStringLiteral("email")).toString(), u"alice@example.com");
    EXPECT_EQ(profile.value(QStringLiteral("build")).toString(), u"1.2");
    EXPECT_EQ(profile.value(QStringLiteral("appVersion")).toString(), u"0.9.3");
    EXPECT_EQ(profile.value(QStringLiteral("lastSeenAt")).toString(), u"2026-06-01T12:00:00Z");
    // What follows the prefix depends on the machine, so it is left open; the prefix itself ties
    // the test to a Linux host.
    EXPECT_TRUE(profile.value(QStringLiteral("device")).toString().startsWith(u"Linux "));
}
