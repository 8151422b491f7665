#include "platform/database_client.h"

#include <gtest/gtest.h>

TEST(DatabasePath, OutsideTextStaysOneSegmentOnTheWire)
{
    struct Case {
        QString segment;
        QByteArray encoded;
    };
    const Case cases[] = {
        {QStringLiteral("a/b"), "a%2Fb"},
        {QStringLiteral("a/../b"), "a%2F..%2Fb"},
        {QStringLiteral("what?x=1"), "what%3Fx%3D1"},
        {QStringLiteral("#top"), "%23top"},
        {QStringLiteral("100%"), "100%25"},
        {QStringLiteral("two words"), "two%20words"},
        {QStringLiteral("Zoë_東京"), "Zo%C3%AB_%E6%9D%B1%E4%BA%AC"},
    };
    HttpClient http;
    DatabaseClient client(http, QUrl(QStringLiteral("http://127.0.0.1:9/")));
    for (const Case &c : cases) {
        const DatabasePath path = DatabasePath(QStringLiteral("usernames")).child(c.segment);
        ASSERT_TRUE(path.isValid()) << c.segment.toStdString();
        EXPECT_EQ(path.encoded(), "usernames/" + c.encoded);
        // QUrl must not decode the segment again on its way to the socket.
        EXPECT_EQ(client.urlFor(path).toEncoded(), "http://127.0.0.1:9/usernames/" + c.encoded + ".json");
    }
}

TEST(DatabasePath, SegmentsFailingTheirGrammarMakeThePathInvalid)
{
    struct Case {
        QString value;
        SegmentGrammar::Check grammar;
        bool valid;
    };
    const Case cases[] = {
        {QStringLiteral("TAVR-ABCD-1234"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-ABCD-123"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-ABCD-1234/../admin"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("tavr-abcd-1234"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-NOËL-0042"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-ΑΘΗΝ-0042"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-NOëL-0042"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-ĸALL-0042"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-ⒶBCD-0042"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-NOE\u0308L-0042"), SegmentGrammar::isInviteCode, true},
        {QStringLiteral("TAVR-AB1D-0042"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-ABCDE-0042"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-A-CD-0042"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("TAVR-ABCD-1234\n"), SegmentGrammar::isInviteCode, false},
        {QStringLiteral("108234987234987"), SegmentGrammar::isUserId, true},
        {QStringLiteral("uid with space"), SegmentGrammar::isUserId, false},
        {QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"), SegmentGrammar::isUuid, true},
        {QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"), SegmentGrammar::isUuid, false},
        {QStringLiteral("-NxQ2abc_DEF"), SegmentGrammar::isPushKey, true},
        {QString(), SegmentGrammar::isKey, false},
        {QStringLiteral(".."), SegmentGrammar::isKey, false},
        {QStringLiteral("."), SegmentGrammar::isKey, false},
        {QStringLiteral("a.b"), SegmentGrammar::isKey, true},
        {QStringLiteral("line\nbreak"), SegmentGrammar::isKey, false},
        {QString(769, u'a'), SegmentGrammar::isKey, false},
    };
    for (const Case &c : cases) {
        const DatabasePath path = DatabasePath(QStringLiteral("invites")).child(c.value, c.grammar).child(QStringLiteral("events"));
        EXPECT_EQ(path.isValid(), c.valid) << c.value.toStdString();
    }
}
