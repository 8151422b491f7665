/*
 * Checks the menu's rows as plain data, without a window. Each test fills a MenuState, hands it to
 * MenuRows::build together with the administrators' addresses, and examines the list that comes
 * back, either flattened to titles or one row at a time. The last test passes such a list on to
 * MenuRows::reachable, which drops rows by their command. The tests share only constant data, so
 * their order doesn't matter.
 */
#include "app/menu_rows.h"
#include "kit/brand_color.h"
#include "kit/symbols.h"

#include <gtest/gtest.h>

namespace {

// The events are default-constructed, since only their number reaches a row. Each call gives a new
// id, so two archives of the same name still differ.
Archive archive(const QString &name, int events, bool owner = true)
{
    Archive a;
    a.id = QUuid::createUuid();
    a.name = name;
    a.isOwner = owner;
    a.archiveEvents.resize(events);
    return a;
}

// Marks sections with "#", so that one comparison of string lists covers order, wording and kind.
// A section without a title comes out as a bare "#".
QStringList titles(const QList<MenuRow> &rows)
{
    QStringList out;
    for (const MenuRow &row : rows)
        out << (row.kind == MenuRow::Kind::Section ? QStringLiteral("#") + row.title : row.title);
    return out;
}

// The result points into `rows` and is good only as long as that list lives; a list built inside
// the call is gone after the full expression. The first match wins, sections included, and their
// titles are compared without the "#" that titles() adds.
const MenuRow *find(const QList<MenuRow> &rows, const QString &title)
{
    for (const MenuRow &row : rows)
        if (row.title == title)
            return &row;
    return nullptr;
}

// Kept in lower case; the Beta Access test signs in with other capitals and still expects a match.
const QSet<QString> admins{QStringLiteral("boss@loomvale.test")};

} // namespace

TEST(MenuRows, AUserWithoutArchivesSeesTheFixedRowsOnly)
{
    const QList<MenuRow> rows = MenuRows::build({}, admins);
    // The bare "#" is a section with no title, which sets "About & Legal" apart from the rows
    // before it.
    EXPECT_EQ(titles(rows), (QStringList{"Home", "Profile", "Google Drive", "Notifications", "Uploads", "#SOCIAL",
                                         "Friends", "#ARCHIVES", "Create Archive", "Join with Invite Code",
                                         "#ON THIS COMPUTER", "Search this computer", "Settings", "#", "About & Legal"}));
    EXPECT_TRUE(find(rows, "Home")->selected);
    EXPECT_FALSE(find(rows, "Friends")->subtitle);
    EXPECT_FALSE(find(rows, "Profile")->subtitle);
    EXPECT_FALSE(find(rows, "Notifications")->badge);
}

TEST(MenuRows, ArchivesComeOwnedFirstWithTheirRoleAndEventCount)
{
    MenuState state;
    state.isSignedIn = true;
    state.myArchives = {archive("Summer", 1), archive("Winter", 3)};
    state.joinedArchives = {archive("Friends' Fest", 0, false)};
    const QList<MenuRow> rows = MenuRows::build(state, admins);

    EXPECT_EQ(find(rows, "Manage Archives")->subtitle, u"3 archives");
    // titles() gives one entry per row in the same order, so an index found there also holds for
    // `rows`.
    const qsizetype first = titles(rows).indexOf("Summer");
    EXPECT_EQ(titles(rows).mid(first, 3), (QStringList{"Summer", "Winter", "Friends' Fest"}));
    EXPECT_EQ(rows[first].subtitle, u"Owner · 1 event");
    EXPECT_EQ(rows[first + 1].subtitle, u"Owner · 3 events");
    const MenuRow &joined = rows[first + 2];
    EXPECT_EQ(joined.subtitle, u"Contributor · 0 events");
    EXPECT_EQ(joined.icon, u"person.3.fill");
    EXPECT_EQ(joined.tint, BrandColor::brandGreen());
    EXPECT_EQ(joined.command, MenuRows::archiveCommand(state.joinedArchives[0].id));
    // "archive:" has 8 characters, and a UUID without braces has 36: 32 hex digits and 4 hyphens.
    EXPECT_EQ(joined.command.size(), 8 + 36);
    // Upper-casing the whole command and putting the prefix back changes nothing only if the id
    // was in upper case already.
    EXPECT_EQ(joined.command, joined.command.toUpper().replace("ARCHIVE:", "archive:"));
}

TEST(MenuRows, CreateArchiveIsHiddenOnlyForSignedInContributors)
{
    struct Case {
        bool signedIn;
        int owned;
        int joined;
        bool shown;
    };
    // The row goes only when all three hold: signed in, no owned archive, at least one joined.
    // Each of the later cases breaks just one of them and gets the row back.
    for (const Case &c : {Case{true, 0, 1, false}, Case{true, 1, 1, true}, Case{false, 0, 1, true},
                          Case{true, 0, 0, true}}) {
        MenuState state;
        state.isSignedIn = c.signedIn;
        for (int i = 0; i < c.owned; ++i)
            state.myArchives << archive("Mine", 0);
        for (int i = 0; i < c.joined; ++i)
            state.joinedArchives << archive("Theirs", 0, false);
        EXPECT_EQ(find(MenuRows::build(state, admins), "Create Archive") != nullptr, c.shown)
            << c.signedIn << c.owned << c.joined;
    }
}

TEST(MenuRows, CountsBecomeSubtitlesAndBadges)
{
    MenuState state;
    state.username = QStringLiteral("alice");
    state.unreadCount = 12;
    state.friendCount = 1;
    state.incomingRequestCount = 2;
    // The list is a snapshot of the state, so the new friend count further down needs a second
    // build to show.
    const QList<MenuRow> rows = MenuRows::build(state, admins);
    EXPECT_EQ(find(rows, "Profile")->subtitle, u"@alice");
    EXPECT_EQ(find(rows, "Notifications")->badge, u"12");
    EXPECT_EQ(find(rows, "Friends")->subtitle, u"1 friend");
    const MenuRow *requests = find(rows, "Friend Requests");
    ASSERT_NE(requests, nullptr);
    EXPECT_EQ(requests->subtitle, u"2 pending");
    // The row has no command of its own; it leads to the friends screen.
    EXPECT_EQ(requests->command, u"friends");
    EXPECT_EQ(requests->tint, BrandColor::brandRed());
    state.friendCount = 3;
    EXPECT_EQ(find(MenuRows::build(state, admins), "Friends")->subtitle, u"3 friends");
}

TEST(MenuRows, BetaAccessIsForAdministratorsInAnyCase)
{
    struct Case {
        std::optional<QString> email;
        int pending;
        std::optional<QString> subtitle; // nullopt: no row
    };
    // Pending requests alone give no row, as the case without an address shows. For an
    // administrator, 0 pending gives the fixed subtitle and 3 gives the count.
    const Case cases[] = {
        {std::nullopt, 3, std::nullopt},
        {QStringLiteral("someone@loomvale.test"), 0, std::nullopt},
        {QStringLiteral("Boss@Loomvale.test"), 0, QStringLiteral("allowlist & kill switch")},
        {QStringLiteral("boss@loomvale.test"), 3, QStringLiteral("🔴 3 waiting for approval")},
    };
    for (const Case &c : cases) {
        MenuState state;
        state.userEmail = c.email;
        state.pendingRequests = c.pending;
        const QList<MenuRow> rows = MenuRows::build(state, admins);
        const MenuRow *beta = find(rows, "Beta Access");
        // Stops here on a mismatch, with the address in the message; below, a missing row is then
        // an expected one.
        ASSERT_EQ(beta != nullptr, c.subtitle.has_value()) << c.email.value_or("none").toStdString();
        if (beta) {
            EXPECT_EQ(beta->subtitle, c.subtitle);
        }
    }
}

TEST(MenuRows, ExactlyThePaneShownIsHighlighted)
{
    for (MacPane pane : {MacPane::Home, MacPane::SearchMac, MacPane::Settings}) {
        MenuState state;
        state.pane = pane;
        // Collects every selected title, so a second highlighted row fails the test just as a
        // missing one does.
        QStringList selected;
        for (const MenuRow &row : MenuRows::build(state, admins))
            if (row.selected)
                selected << row.title;
        const char *expected = pane == MacPane::Home ? "Home" : pane == MacPane::SearchMac ? "Search this computer" : "Settings";
        EXPECT_EQ(selected, QStringList{expected});
    }
}

// Every row, the sign-out row's symbol included, is drawn from the symbol
// font, so none falls back to nothing.
TEST(MenuRows, EveryRowHasASymbol)
{
    // Filled so that the rows that depend on the state come up too: friend requests, Beta Access,
    // and both an owned and a joined archive.
    MenuState state;
    state.isSignedIn = true;
    state.userEmail = QStringLiteral("boss@loomvale.test");
    state.incomingRequestCount = 1;
    state.myArchives = {archive(QStringLiteral("Mine"), 1)};
    state.joinedArchives = {archive(QStringLiteral("Theirs"), 1, false)};
    for (const MenuRow &row : MenuRows::build(state, admins)) {
        if (row.kind != MenuRow::Kind::Section) {
            EXPECT_TRUE(hasSymbol(row.icon)) << qPrintable(row.title) << " " << qPrintable(row.icon);
        }
    }
    EXPECT_TRUE(hasSymbol(u"rectangle.portrait.and.arrow.right"));
}

TEST(MenuRows, RowsWithoutAScreenGoAndTakeTheirEmptySectionsAlong)
{
    MenuState state;
    state.isSignedIn = true;
    state.myArchives = {archive("Summer", 2)};
    const auto onlyUploads = [](const QString &word) { return word == u"uploads"; };
    const QList<MenuRow> rows = MenuRows::reachable(MenuRows::build(state, admins), onlyUploads);
    // Only "uploads" passes the filter, yet Home, Search and Settings stay as well. SOCIAL,
    // ARCHIVES and the untitled section have lost all their rows and go with them.
    EXPECT_EQ(titles(rows), (QStringList{"Home", "Uploads", "#ON THIS COMPUTER", "Search this computer", "Settings"}));
    // With every screen there, nothing goes.
    const QList<MenuRow> all = MenuRows::build(state, admins);
    EXPECT_EQ(MenuRows::reachable(all, [](const QString &) { return true; }), all);
}
