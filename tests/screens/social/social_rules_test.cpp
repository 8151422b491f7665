// The social screens' pure rules: what the picker's search matches and hands
// back, and what the username screen's status line and claim button show.
#include "screens/social/friend_picker_text.h"
#include "screens/social/username_screen_text.h"

#include <gtest/gtest.h>

namespace {
// Builds a friend from the fields the rules look at; the last one stays an empty string.
FriendRecord person(const char *uid, const char *username, const char *email = "")
{
    return FriendRecord{QString::fromUtf8(uid), QString::fromUtf8(username), QString::fromUtf8(email), QString()};
}
} // namespace

TEST(FriendPickerText, TheSearchMatchesUsernamesAndEmailsWithoutRegardToCase)
{
    struct Case {
        const char *typed;
        const char *query;
    };
    // Blanks at the ends go first, then one leading @, and the rest is lowered: " @Ann\t" becomes
    // "@Ann" and then "ann". Only one @ is taken, so "@@x" leaves "@x", and a blank inside the
    // text stays.
    const Case queries[] = {{"", ""}, {"  \t", ""}, {"Ann", "ann"}, {" @Ann\t", "ann"}, {"@@x", "@x"}, {"a b", "a b"}};
    for (const Case &c : queries)
        EXPECT_EQ(FriendPickerText::normalizedQuery(QString::fromUtf8(c.typed)), QString::fromUtf8(c.query)) << c.typed;

    const QString key = FriendPickerText::searchKey(person("u1", "Annie.B", "Annie@Example.com"));
    struct Match {
        const char *query;
        bool shown;
    };
    // An empty query shows everybody, and a match may begin anywhere, as "ie.b" does inside
    // "annie.b". The last query runs from the end of the username into the email; it must not
    // match, so the key can't join the two with a plain blank.
    const Match matches[] = {{"", true},      {"ann", true},       {"ie.b", true}, {"example.com", true},
                             {"zed", false}, {"annie.b annie", false}};
    for (const Match &m : matches)
        EXPECT_EQ(FriendPickerText::matches(key, QString::fromUtf8(m.query)), m.shown) << m.query;
}

TEST(FriendPickerText, DoneHandsBackTheChosenInTheListsOrder)
{
    // The list's own order decides the result: choosing u3 and then u1 gives back u1 before u3.
    const QList<FriendRecord> friends{person("u1", "ann"), person("u2", "bo"), person("u3", "cy")};
    // Chosen third, then first; an id that is no friend is not handed back.
    const QList<FriendRecord> chosen =
        FriendPickerText::chosenFriends(friends, {QStringLiteral("u3"), QStringLiteral("u1"), QStringLiteral("u9")});
    // The size is asserted because the at() calls below need both entries.
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.at(0).uid, u"u1");
    EXPECT_EQ(chosen.at(1).uid, u"u3");
    EXPECT_TRUE(FriendPickerText::chosenFriends(friends, {}).isEmpty());
}

TEST(UsernameScreenText, TheStatusLineShowsTheFirstThatApplies)
{
    using UsernameScreenText::StatusLine;
    const std::optional<QString> message = QStringLiteral("Can't start with a period");
    struct Case {
        bool checking;
        std::optional<QString> message;
        std::optional<bool> available;
        StatusLine shown;
    };
    // The first two rows set several states at once to fix the order: checking wins over a
    // message, and a message over availability. No answer gives an empty line, which differs from
    // false, the answer for a taken name.
    const Case cases[] = {
        {true, message, true, StatusLine::checking},       {false, message, true, StatusLine::invalid},
        {false, std::nullopt, std::nullopt, StatusLine::none}, {false, std::nullopt, true, StatusLine::available},
        {false, std::nullopt, false, StatusLine::taken},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsernameScreenText::statusLine(c.checking, c.message, c.available), c.shown);
}

TEST(UsernameScreenText, OnlyAFreeNameOfTheRightFormCanBeClaimed)
{
    const std::optional<QString> message = QStringLiteral("Only letters, numbers, underscores, and periods");
    struct Case {
        const char *input;
        std::optional<QString> message;
        std::optional<bool> available;
        bool claiming;
        bool canClaim;
    };
    // Only the first row meets every condition, and each other row breaks one. The empty name has
    // no message and counts as available, so it is refused for being empty. An answer still to
    // come refuses as firmly as a taken name, and a claim under way blocks another.
    const Case cases[] = {
        {"alice", std::nullopt, true, false, true},   {"", std::nullopt, true, false, false},
        {"a b", message, true, false, false},         {"alice", std::nullopt, false, false, false},
        {"alice", std::nullopt, std::nullopt, false, false}, {"alice", std::nullopt, true, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UsernameScreenText::canClaim(QString::fromUtf8(c.input), c.message, c.available, c.claiming),
                  c.canClaim)
            << c.input;
}

TEST(UsernameScreenText, TheWordsFollowWhetherTheUserHasAName)
{
    EXPECT_EQ(UsernameScreenText::title(std::nullopt), u"Pick a Username");
    EXPECT_EQ(UsernameScreenText::title(QStringLiteral("bob")), u"Change Username");
    EXPECT_EQ(UsernameScreenText::subtitle(std::nullopt),
              u"This is how friends will find you on Loomvale.\nYou can change it later.");
    // The start and the name are checked apart, so this doesn't fix the rest of the sentence.
    EXPECT_TRUE(UsernameScreenText::subtitle(QStringLiteral("bob")).startsWith(u"Your current username is @"));
    EXPECT_TRUE(UsernameScreenText::subtitle(QStringLiteral("bob")).contains(u"bob"));
    EXPECT_EQ(UsernameScreenText::availableText(QStringLiteral("alice")), u"@alice is available!");
    EXPECT_EQ(UsernameScreenText::takenText(QStringLiteral("alice")), u"@alice is taken");
    EXPECT_EQ(UsernameScreenText::claimLabel(QStringLiteral("alice")), u"Claim @alice");
}
