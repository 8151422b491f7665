// The form of a username.
#include "account/username_rules.h"

#include <gtest/gtest.h>

// Checks the rules for usernames as plain functions, with no cloud or session: the verdict on a
// typed name, the message for each verdict, the stricter form expected of a stored name, and how
// long a released name is held. The current time is passed in, so the limits can be tested to the
// second.
TEST(UsernameRules, TheFirstFailingTestDecides)
{
    using V = UsernameRules::Verdict;
    // Several names break more than one rule and so fix the order of the tests. Thirty letters and
    // a hyphen are too long before they are invalid, and a lone period is a leading one before it
    // is a trailing one. Letters outside ASCII, as in "zoë", are refused.
    const std::pair<QString, V> cases[] = {
        {QString(), V::empty},
        {QString(30, u'a'), V::valid},
        {QString(31, u'a'), V::tooLong},
        {QString(30, u'a') + u'-', V::tooLong},
        {QStringLiteral("ALICE"), V::valid},
        {QStringLiteral("al-ice"), V::invalidCharacters},
        {QStringLiteral("zoë"), V::invalidCharacters},
        {QStringLiteral("."), V::leadingPeriod},
        {QStringLiteral("alice."), V::trailingPeriod},
        {QStringLiteral("al..ice"), V::consecutivePeriods},
        {QStringLiteral("al.ice_99"), V::valid},
    };
    for (const auto &[name, verdict] : cases)
        EXPECT_EQ(UsernameRules::validate(name), verdict) << name.toStdString();
}

TEST(UsernameRules, MessagesAndPathGrammar)
{
    using V = UsernameRules::Verdict;
    EXPECT_FALSE(UsernameRules::message(V::valid));
    EXPECT_EQ(UsernameRules::message(V::empty), u"Username must be at least 1 character");
    EXPECT_EQ(UsernameRules::message(V::tooLong), u"Username can't exceed 30 characters");
    EXPECT_EQ(UsernameRules::message(V::invalidCharacters), u"Only letters, numbers, underscores, and periods");
    EXPECT_EQ(UsernameRules::message(V::leadingPeriod), u"Can't start with a period");
    EXPECT_EQ(UsernameRules::message(V::trailingPeriod), u"Can't end with a period");
    EXPECT_EQ(UsernameRules::message(V::consecutivePeriods), u"Can't have consecutive periods");
    // Read from the database, a name must already be in its stored form.
    EXPECT_TRUE(UsernameRules::isName(QStringLiteral("alice")));
    // Capitals pass validate, as "ALICE" does above, because a typed name may still be lowered;
    // isName accepts no such slack.
    EXPECT_FALSE(UsernameRules::isName(QStringLiteral("Alice")));
    // Slashes and dots that could lead to another place in the database are refused as well.
    EXPECT_FALSE(UsernameRules::isName(QStringLiteral("../users")));
}

TEST(UsernameRules, AHoldKeepsItsNameForThirtyDaysFromItsTimeOrFromNowWhenDatedAhead)
{
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
    struct Case {
        const char *name;
        QDateTime releasedAt;
        bool keeps;
    };
    // The limit itself is outside the hold. With now at noon on 1 June, a name released on 2 May
    // at 12:00:00 is free and one released at 12:00:01 is still held.
    const Case cases[] = {
        {"made a moment ago", now.addSecs(-1), true},
        {"a second short of 30 days", now.addDays(-30).addSecs(1), true},
        {"30 days old", now.addDays(-30), false},
        {"a year old", now.addYears(-1), false},
        // The server's clock runs ahead of this computer's.
        {"dated a minute ahead", now.addSecs(60), true},
        {"dated centuries ahead", QDateTime(QDate(2999, 1, 1), QTime(0, 0), Qt::UTC), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsernameRules::holdKeeps(c.releasedAt, now), c.keeps) << c.name;
}
