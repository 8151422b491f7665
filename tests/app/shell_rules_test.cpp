/*
 * Checks the shell's small rules as plain functions, with no root, window or event loop: which
 * archive a pick in the hub leads to, what is said before a link leaves the app, and what is asked
 * before quitting. Each test passes values in and compares the wording or choice that comes back.
 */
#include "app/hub_rules.h"
#include "app/leaving_page.h"
#include "app/quit_wording.h"

#include <gtest/gtest.h>

TEST(HubRules, APickNamingNoArchiveShowsTheList)
{
    Archive owned;
    owned.id = QUuid::createUuid();
    owned.name = QStringLiteral("Own copy");
    owned.isOwner = true;
    // A copy of `owned`, id included, so the list holds two entries for one id. The pick by that
    // id has to give the owned one, which stands first.
    Archive joined = owned;
    joined.name = QStringLiteral("Joined copy");
    joined.isOwner = false;
    const QList<Archive> all{owned, joined};

    EXPECT_FALSE(HubRules::pickedArchive(all, std::nullopt));
    EXPECT_FALSE(HubRules::pickedArchive(all, QUuid::createUuid()));
    EXPECT_EQ(HubRules::pickedArchive(all, owned.id)->name, u"Own copy");
    EXPECT_EQ(HubRules::cardDetail(owned), u"Owner · 0 events");
    joined.archiveEvents.resize(1);
    EXPECT_EQ(HubRules::cardDetail(joined), u"Contributor · 1 event");
}

TEST(LeavingPage, EachRequestIsItsOwnConfirmation)
{
    // Two default-made requests already differ in id, so asking for the same link twice gives two
    // separate confirmations.
    EXPECT_NE(LeavingPage{}.id, LeavingPage{}.id);
}

TEST(LeavingPage, NamesTheProgramThatOpensTheLink)
{
    struct Case {
        const char *name;
        const char *url;
        const char16_t *title;
        const char16_t *message;
    } cases[] = {
        {"FAQ", "https://loomvale.example/faq", u"Opening your web browser",
         u"You're leaving the app to view FAQ in your browser."},
        {"Contact Us", "mailto:help@loomvale.example", u"Opening your e-mail program",
         u"You're leaving the app to view Contact Us in your e-mail program."},
        {"Contact Us", "MAILTO:help@loomvale.example", u"Opening your e-mail program",
         u"You're leaving the app to view Contact Us in your e-mail program."},
    };
    for (const Case &c : cases) {
        // QUrl turns the scheme into lower case, so "MAILTO:" gets the same e-mail wording as
        // "mailto:".
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(LeavingPageText::title(url), c.title) << c.url;
        EXPECT_EQ(LeavingPageText::message(QString::fromUtf8(c.name), url), c.message) << c.url;
    }
}

TEST(QuitWording, AsksOnlyWhileAnUploadOrASearchRunsAndSaysWhatQuittingStops)
{
    // Kept apart from the cases because the last one joins both texts, the upload's first, with a
    // single space between them.
    const QString uploadStops =
        QStringLiteral("Quitting stops the upload. Everything that has already arrived is kept and recorded, so "
                       "sending again sends only the rest.");
    const QString searchStops = QStringLiteral("Quitting stops the search; its results aren't kept.");
    struct Case {
        bool uploading;
        bool searching;
        // No value means quitting goes ahead without a question.
        std::optional<QuitWording> wording;
    };
    const QString title = QStringLiteral("Quit Loomvale?");
    const Case cases[] = {
        {false, false, std::nullopt},
        {true, false, QuitWording{title, QStringLiteral("An upload is still running."), uploadStops}},
        {false, true, QuitWording{title, QStringLiteral("A search is still running."), searchStops}},
        {true, true,
         QuitWording{title, QStringLiteral("An upload and a search are still running."), uploadStops + u' ' + searchStops}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.uploading << c.searching);
        EXPECT_EQ(quitWording(c.uploading, c.searching), c.wording);
    }
}
