/*
 * Checks the rules behind the home page as plain function calls, without a fixture, a window or
 * the cloud. Invite links go through JoinLinks::parse, which gives a main code with further codes
 * or nothing at all. The HomeText tests pass in words, numbers, typed text or a small state struct
 * and compare the sheet, label, menu rows, banners or link that comes back. Most rules are tables
 * in which each row is one case and its input or description is printed on failure, so a new case
 * is usually one more row. No state passes from one test to another.
 */
#include "screens/home/home_text.h"
#include "screens/home/join_link.h"

#include <gtest/gtest.h>

namespace {

// Builds the expected further codes. Order matters in the comparison, so they are listed as the
// link gives them.
QStringList codes(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *code : list)
        out << QString::fromLatin1(code);
    return out;
}

// Pads the number to four digits: 7 becomes "TAVR-ALSO-0007". Numbers from 0 to 9999 give distinct
// codes of the invite form, so none is dropped as a repeat or as malformed.
QString validAlso(int n)
{
    return QStringLiteral("TAVR-ALSO-%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace

TEST(JoinLinks, AcceptOnlyJoinLinksOfBothSchemesWithAnInviteCode)
{
    struct Case {
        const char *link;
        // No value means the whole link is refused. A bad further code never causes that; it is
        // left out and the main code stands.
        std::optional<JoinLink> expected;
    };
    // Both schemes give the same result, and codes come back in capitals. The host must be "join":
    // the same code under "open" is refused. The code has to match from end to end, so a fifth
    // digit or an encoded line break (%0A) after it refuses the link.
    const Case cases[] = {
        {"loomvale://join/tavr-abcd-1234", JoinLink{"TAVR-ABCD-1234", {}}},
        {"tavrin://join/TAVR-ABCD-1234", JoinLink{"TAVR-ABCD-1234", {}}},
        {"loomvale://join/some/path/TAVR-ABCD-1234", JoinLink{"TAVR-ABCD-1234", {}}},
        // A trailing "/" (or several) leaves the code the last part with text.
        {"loomvale://join/TAVR-ABCD-1234/", JoinLink{"TAVR-ABCD-1234", {}}},
        {"tavrin://join/tavr-abcd-1234//?also=TAVR-EFGH-5678", JoinLink{"TAVR-ABCD-1234", codes({"TAVR-EFGH-5678"})}},
        {"loomvale://join/TAVR-ABCD-1234?also=TAVR-EFGH-5678,tavr-ijkl-9012",
         JoinLink{"TAVR-ABCD-1234", codes({"TAVR-EFGH-5678", "TAVR-IJKL-9012"})}},
        // Repeats of the main code and of each other, an underscore, a space
        // inside, a short piece: dropped. Items named also and ALSO are both read, in order.
        {"loomvale://join/TAVR-ABCD-1234?also=TAVR-ABCD-1234,TAVR_EFGH_5678,TAVR-EF%20H-5678,SHORT-1,%20tavr-ijkl-9012%20"
         "&ALSO=TAVR-IJKL-9012,TAVR-MNOP-3456",
         JoinLink{"TAVR-ABCD-1234", codes({"TAVR-IJKL-9012", "TAVR-MNOP-3456"})}},
        // Further codes name records and reach the contribute check: only the
        // invite-code form is kept, not any ten letters, digits and hyphens.
        {"loomvale://join/TAVR-ABCD-1234?also=----------,ABCDEFGHIJKL,TAVR-AB1D-1234,TAVR-EFGH-5678",
         JoinLink{"TAVR-ABCD-1234", codes({"TAVR-EFGH-5678"})}},
        {"loomvale://open/TAVR-ABCD-1234", std::nullopt},
        {"https://join/TAVR-ABCD-1234", std::nullopt},
        {"loomvale://join/ABC123", std::nullopt},
        {"loomvale://join/", std::nullopt},
        // Ten characters are not enough: the main code must be an invite code.
        {"loomvale://join/ABCDEFGHIJ", std::nullopt},
        {"loomvale://join/TAVR-AB1D-1234", std::nullopt},
        {"loomvale://join/TAVR-ABCD-12345", std::nullopt},
        {"loomvale://join/TAVR-ABCD-1234%0A", std::nullopt},
        {"not a link", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(JoinLinks::parse(QString::fromUtf8(c.link)), c.expected) << c.link;
}

TEST(JoinLinks, KeepTwentyFurtherCodesAndRefuseLongLinks)
{
    QStringList also;
    // Twenty-five different codes are five over the limit. The link is still accepted: 0000 to
    // 0019 stay in order, and 0020 to 0024 are dropped.
    for (int i = 0; i < 25; ++i)
        also << validAlso(i);
    const QString link = QStringLiteral("loomvale://join/TAVR-ABCD-1234?also=") + also.join(u',');
    const std::optional<JoinLink> parsed = JoinLinks::parse(link);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->alsoCodes, also.mid(0, 20));

    // The "pad" item means nothing to the parser, so the length alone decides the outcome. This
    // base has 35 characters, and the padding fills the rest up to the limit.
    const QString base = QStringLiteral("loomvale://join/TAVR-ABCD-1234?pad=");
    // A link of exactly maxLinkLength is accepted; one character more is refused.
    EXPECT_TRUE(JoinLinks::parse(base + QString(JoinLinks::maxLinkLength - base.size(), u'x')));
    EXPECT_FALSE(JoinLinks::parse(base + QString(JoinLinks::maxLinkLength - base.size() + 1, u'x')));
}

TEST(HomeText, CommandWordsAndTheSheetsTheyOpen)
{
    struct Case {
        const char *word;
        bool signedIn;
        std::optional<HomeSheet> sheet;
    };
    // Words match exactly, so a capital or a trailing space finds no sheet. "create" leads to the
    // Drive sheet while signed out, whereas "join" opens its own sheet even then. "signout" is a
    // command, yet it opens no sheet.
    const Case cases[] = {
        {"profile", true, HomeSheet::Profile},
        {"drive", true, HomeSheet::Drive},
        {"friends", true, HomeSheet::Friends},
        {"notifications", true, HomeSheet::Notifications},
        {"uploads", true, HomeSheet::UploadStatus},
        {"create", true, HomeSheet::CreateArchive},
        {"create", false, HomeSheet::Drive},
        {"join", false, HomeSheet::JoinArchive},
        {"manage", true, HomeSheet::ArchivesList},
        {"about", true, HomeSheet::About},
        {"beta", true, HomeSheet::BetaAdmin},
        {"archive:6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01", true, HomeSheet::ArchiveDetail},
        {"signout", true, std::nullopt},
        {"Profile", true, std::nullopt},
        {"profile ", true, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeText::sheetForCommand(QString::fromLatin1(c.word), c.signedIn), c.sheet) << c.word;
    // The text after the colon is returned as it stands, without a check that it is a UUID.
    // "archives" has no colon and so names no archive.
    EXPECT_EQ(HomeText::archiveIdOfCommand(QStringLiteral("archive:abc")), u"abc");
    EXPECT_FALSE(HomeText::archiveIdOfCommand(QStringLiteral("archives")));
}

TEST(HomeText, ToolbarItemsAndInvitationWords)
{
    using Item = HomeText::UploadItem;
    EXPECT_EQ(HomeText::uploadItem(false, false), Item::none);
    EXPECT_EQ(HomeText::uploadItem(true, false), Item::progress);
    EXPECT_EQ(HomeText::uploadItem(false, true), Item::done);
    // The fraction is kept between 0.04 and 1: zero still draws a sliver of the ring, and 1.2 is
    // cut to a full one.
    EXPECT_DOUBLE_EQ(HomeText::ringFraction(0), 0.04);
    EXPECT_DOUBLE_EQ(HomeText::ringFraction(0.5), 0.5);
    EXPECT_DOUBLE_EQ(HomeText::ringFraction(1.2), 1.0);
    // Zero gives an empty badge, and large numbers are written in full, with no cap at 99.
    EXPECT_EQ(HomeText::badge(0), QString());
    EXPECT_EQ(HomeText::badge(1), u"1");
    EXPECT_EQ(HomeText::badge(100), u"100");
    EXPECT_EQ(HomeText::moreRaces(1), u"and 1 more race");
    EXPECT_EQ(HomeText::moreRaces(2), u"and 2 more races");
    EXPECT_EQ(HomeText::signInLabel(true), u"Sign in & Join");
    EXPECT_EQ(HomeText::signInLabel(false), u"Sign in with Google");
    EXPECT_EQ(HomeText::eventCount(1), u"1 event");
    EXPECT_EQ(HomeText::eventCount(0), u"0 events");
}

namespace {

// Flattens the menu so that one list comparison covers order, grouping and subtitles. A header
// becomes "#SOCIAL", a row with a subtitle "Friends(1 friend)". A subtitle that is set but empty
// would read "Friends()" and so differ from none.
QStringList sideTitles(const QList<SideMenuRow> &rows)
{
    QStringList out;
    for (const SideMenuRow &row : rows) {
        if (row.kind == SideMenuRow::Kind::divider)
            out << QStringLiteral("—");
        else if (row.kind == SideMenuRow::Kind::header)
            out << u'#' + row.title;
        else
            out << row.title + (row.subtitle ? u'(' + *row.subtitle + u')' : QString());
    }
    return out;
}

} // namespace

TEST(HomeText, SideMenuRowsFollowTheState)
{
    struct Case {
        const char *what;
        SideMenuState state;
        QStringList titles;
    };
    // Each call starts from a new state, so no case inherits another's changes. The change runs
    // last and could override the defaults set here.
    const auto signedIn = [](auto change) {
        SideMenuState state;
        state.isSignedIn = true;
        state.userEmail = QStringLiteral("ana@example.com");
        change(state);
        return state;
    };
    // Without a username "Profile" has no subtitle, although the email is set. Friend requests and
    // "Manage Archives" get a row only when there is something to count.
    const Case cases[] = {
        {"signed out", {}, {"Sign in to Google", "—", "#ARCHIVES", "Create Archive", "Join with Invite Code", "—",
                            "About & Legal"}},
        {"signed in, nothing yet", signedIn([](SideMenuState &) {}),
         {"Profile", "—", "Google Drive", "—", "#SOCIAL", "Friends", "—", "#ARCHIVES", "Create Archive",
          "Join with Invite Code", "—", "About & Legal"}},
        {"a contributor with a friend and requests", signedIn([](SideMenuState &s) {
             s.username = QStringLiteral("ana");
             s.friendCount = 1;
             s.incomingRequestCount = 2;
             // A joined archive with none owned marks a pure contributor, and "Create Archive"
             // disappears from the menu.
             s.joinedCount = 1;
         }),
         {"Profile(@ana)", "—", "Google Drive", "—", "#SOCIAL", "Friends(1 friend)", "Friend Requests(2 pending)", "—",
          "#ARCHIVES", "Join with Invite Code", "Manage Archives(1 archive)", "—", "About & Legal"}},
        {"an administrator with three waiting", signedIn([](SideMenuState &s) {
             // One owned archive brings "Create Archive" back despite the joined one, and the two
             // add up to "2 archives".
             s.ownedCount = 1;
             s.joinedCount = 1;
             s.isAdmin = true;
             s.pendingRequests = 3;
         }),
         {"Profile", "—", "Google Drive", "—", "#SOCIAL", "Friends", "—", "#ARCHIVES", "Create Archive",
          "Join with Invite Code", "Manage Archives(2 archives)", "—", "About & Legal",
          "Beta Access(🔴 3 waiting for approval)"}},
        {"an administrator with none waiting", signedIn([](SideMenuState &s) { s.isAdmin = true; }),
         {"Profile", "—", "Google Drive", "—", "#SOCIAL", "Friends", "—", "#ARCHIVES", "Create Archive",
          "Join with Invite Code", "—", "About & Legal", "Beta Access(allowlist & kill switch)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sideTitles(HomeText::sideMenuRows(c.state)), c.titles) << c.what;

    // Only the words that lead somewhere stay, and a group without rows goes whole.
    SideMenuState state;
    state.isSignedIn = true;
    // The filter is asked about a row's command word, not its title.
    const auto reaches = [](const QString &word) { return word == u"join" || word == u"about"; };
    // Profile, Drive, Friends and "Create Archive" are unreachable here, so the social header goes
    // too. A divider stays only between groups that are left, never at the start or the end.
    EXPECT_EQ(sideTitles(HomeText::reachableSideMenu(HomeText::sideMenuRows(state), reaches)),
              (QStringList{"#ARCHIVES", "Join with Invite Code", "—", "About & Legal"}));
    // With nothing reachable the list is empty; no lone header or divider remains.
    EXPECT_TRUE(HomeText::reachableSideMenu(HomeText::sideMenuRows(state), [](const QString &) { return false; })
                    .isEmpty());
}

// The typed code is trimmed and put in capitals but not held to the invite form that links must
// have. The button judges the text as typed, before trimming: at least ten characters, not all of
// them spaces. "   abcd   " is 3 + 4 + 3 = 10 and passes, though its code has four letters.
TEST(HomeText, TheLandingsTypedCode)
{
    struct Case {
        const char *typed;
        const char *code; // what becomes the pending code
        bool enabled;     // "Continue with Code"
    };
    const Case cases[] = {
        {"tavr-abcd-1234", "TAVR-ABCD-1234", true},
        // Spaces and tabs at the ends go, inner spaces and line breaks stay.
        {"  tavr abcd 1234\t", "TAVR ABCD 1234", true},
        {"\u00a0\u2003tavr-abcd-1234\u3000", "TAVR-ABCD-1234", true},
        {"tavr-abcd-1234\n", "TAVR-ABCD-1234\n", true},
        // Nothing else is tested: punctuation and other scripts stay.
        {"ärger!?-ßß-", "ÄRGER!?-SSSS-", true},
        {"123456789", "123456789", false},
        {"1234567890", "1234567890", true},
        // Ten characters with spaces around a short code count as typed.
        {"   abcd   ", "ABCD", true},
        // Spaces alone are no code, however many.
        {"          ", "", false},
        {"\t\t\t\t\t\t\t\t\t\t\t\t", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        // The cases hold umlauts and wide spaces, so they are decoded as UTF-8; Latin-1 would
        // split those characters and change the count.
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(HomeText::landingCode(typed), QString::fromUtf8(c.code)) << c.typed;
        EXPECT_EQ(HomeText::continueEnabled(typed), c.enabled) << c.typed;
    }
    // A character beyond the basic plane counts once: five tickets are five.
    EXPECT_FALSE(HomeText::continueEnabled(QStringLiteral("\U0001F39F\U0001F39F\U0001F39F\U0001F39F\U0001F39F")));
}

TEST(HomeText, WhichBannersShow)
{
    struct Case {
        const char *what;
        HomeBannerState state;
        HomeBanners shown;
    };
    // A state in which the claim banner shows. Most cases below alter a copy of it by one detail,
    // so a failure points to that detail.
    const HomeBannerState claimWaits{.isSignedIn = true, .claimWaiting = true, .claimOffered = true};
    const auto with = [&](auto change) {
        HomeBannerState state = claimWaits;
        change(state);
        return state;
    };
    // The claim banner needs a sign-in, a waiting claim and a sheet to open, and it is withheld
    // from those who joined archives but own none. The update banner depends on none of this and
    // can appear beside it.
    const Case cases[] = {
        {"signed out, a newer build", {.updateAvailable = true}, {.update = true}},
        {"signed out, a claim can't show", {.claimWaiting = true, .claimOffered = true}, {}},
        {"signed in with no archives", claimWaits, {.claim = true}},
        {"an owner who also joined", with([](HomeBannerState &s) { s.ownedCount = 1, s.joinedCount = 2; }),
         {.claim = true}},
        {"a contributor only", with([](HomeBannerState &s) { s.joinedCount = 1; }), {}},
        {"a contributor only, a newer build",
         with([](HomeBannerState &s) { s.joinedCount = 1, s.updateAvailable = true; }), {.update = true}},
        {"no claim sheet", with([](HomeBannerState &s) { s.claimOffered = false; }), {}},
        {"nothing to claim", with([](HomeBannerState &s) { s.claimWaiting = false; }), {}},
        {"both", with([](HomeBannerState &s) { s.updateAvailable = true; }), {.update = true, .claim = true}},
    };
    // The whole result is compared, so a banner that should not show fails the case as well.
    for (const Case &c : cases)
        EXPECT_EQ(HomeText::homeBanners(c.state), c.shown) << c.what;
}

TEST(HomeText, TheUpdateBannerOpensOnlyAWebPageOrAMailbox)
{
    struct Case {
        const char *setting;
        const char *link; // empty: the banner does nothing
    };
    // Web links keep their path and query. A mailbox link must be one bare address: a subject or a
    // second address refuses it outright instead of being stripped. A web scheme without a host is
    // refused, and so is the app's own join link.
    const Case cases[] = {
        {"https://loomvale.app/beta", "https://loomvale.app/beta"},
        {"http://beta.loomvale.test/join?from=app", "http://beta.loomvale.test/join?from=app"},
        {"mailto:beta@loomvale.app", "mailto:beta@loomvale.app"},
        {"mailto:beta@loomvale.app?subject=hi", ""},
        {"mailto:a@loomvale.app,b@loomvale.app", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"loomvale://join/TAVR-ABCD-1234", ""},
        {"https://", ""},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HomeText::updatePageLink(QUrl(QString::fromUtf8(c.setting))), QUrl(QString::fromUtf8(c.link)))
            << c.setting;
}
