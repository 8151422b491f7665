// The home page's archive list: the archives card shows the first two of all
// archives (owned before joined) and "See all" from three on, folds away
// behind its header with the count kept, and the contributor card lists every
// joined archive; a row shows its role and events and asks for the search.
#include "app/root_fixture.h"

#include "kit/elided_label.h"
#include "kit/keyed_row_list.h"
#include "model/archive_manager.h"
#include "screens/home/home_archive_cards.h"
#include "screens/home/home_controller.h"
#include "screens/home/home_text.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every call draws a new random id, so two archives with the same name still count as different
// rows. Events are default-constructed; the tests read nothing of them but their number.
Archive listArchive(const QString &name, bool owner, int events = 0)
{
    Archive archive;
    archive.id = QUuid::createUuid();
    archive.name = name;
    archive.isOwner = owner;
    archive.archiveEvents.resize(events);
    return archive;
}

// A missing widget and a hidden one both read as false, so a card may drop a part or hide it.
// Visibility is judged relative to the given widget, not the screen.
bool showing(QWidget &in, const char *name)
{
    auto *widget = in.findChild<QWidget *>(QString::fromLatin1(name));
    return widget && widget->isVisibleTo(&in);
}

// Names come back in row order, so comparing the list checks both content and sorting. The full
// text is read because an elided label may paint a shortened one. Each row must hold a
// "homeArchiveName" label; the lookup is not checked for null.
QStringList rowNames(const KeyedRowList &rows)
{
    QStringList names;
    for (QWidget *row : rows.rows())
        names << row->findChild<ElidedLabel *>(QStringLiteral("homeArchiveName"))->fullText();
    return names;
}

} // namespace

class HomeArchiveListTest : public RootFixture {
protected:
    // The base set-up has to run first, and the root must exist before a test body calls home() or
    // archives(), since both dereference it.
    void SetUp() override
    {
        RootFixture::SetUp();
        makeRoot();
    }

    HomeController &home() { return root->home(); }
    ArchiveManager &archives() { return root->archives(); }
};

// One card lives through all cases, so each case also tests the update from the lists before it,
// not just a first fill.
TEST_F(HomeArchiveListTest, TheArchivesCardShowsTwoRowsAndSeeAllFromThreeOn)
{
    struct Case {
        int owned;
        int joined;
        QString count;
        QStringList rows;
        bool seeAll;
        bool empty;
    };
    // With {1, 2} the two places go to "owned 0" and "joined 0", and "joined 1" is left to "See
    // all". With {3, 2} the owned archives fill both places and no joined one appears, though the
    // count still says five.
    const Case cases[] = {
        {0, 0, QStringLiteral("(0)"), {}, false, true},
        {0, 1, QStringLiteral("(1)"), {QStringLiteral("joined 0")}, false, false},
        {1, 1, QStringLiteral("(2)"), {QStringLiteral("owned 0"), QStringLiteral("joined 0")}, false, false},
        {1, 2, QStringLiteral("(3)"), {QStringLiteral("owned 0"), QStringLiteral("joined 0")}, true, false},
        {3, 2, QStringLiteral("(5)"), {QStringLiteral("owned 0"), QStringLiteral("owned 1")}, true, false},
    };
    HomeArchivesCard card(home());
    card.resize(600, 900);
    card.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count.toStdString());
        // The joined archives are stored first: the owned still lead.
        QList<Archive> joined;
        for (int i = 0; i < c.joined; ++i)
            joined << listArchive(QStringLiteral("joined %1").arg(i), false);
        archives().setJoinedArchives(joined);
        QList<Archive> owned;
        for (int i = 0; i < c.owned; ++i)
            owned << listArchive(QStringLiteral("owned %1").arg(i), true);
        // Between the two setters the card sees new joined archives beside the previous case's
        // owned ones, so nothing is checked until both are set. The checks then follow without
        // waiting: the card must be up to date when this call returns.
        archives().setMyArchives(owned);

        EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("homeArchivesCount"))->text(), c.count);
        EXPECT_EQ(rowNames(*card.findChild<KeyedRowList *>()), c.rows);
        EXPECT_EQ(showing(card, "homeSeeAllArchives"), c.seeAll);
        if (c.seeAll) {
            // The label is dereferenced, so it is asked for only in cases with three or more
            // archives, where it has to hold a value.
            EXPECT_EQ(card.findChild<QPushButton *>(QStringLiteral("homeSeeAllArchives"))->text(),
                      *HomeText::seeAllArchives(c.owned + c.joined));
        }
        EXPECT_EQ(showing(card, "homeNoArchives"), c.empty);
        EXPECT_TRUE(showing(card, "homeCreateArchive"));
        EXPECT_TRUE(showing(card, "homeJoinArchive"));
    }

    // Folded: the header keeps its count; rows, the text and both buttons go.
    card.findChild<QPushButton *>(QStringLiteral("homeArchivesHeader"))->click();
    // The fold state is read from the controller, not from the card that was clicked.
    EXPECT_FALSE(home().archivesExpanded());
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("homeArchivesCount"))->text(), u"(5)");
    // The last case left five archives, so these parts were all on show before the fold.
    // "homeNoArchives" is not in the list because it was hidden already.
    for (const char *name : {"homeSeeAllArchives", "homeCreateArchive", "homeJoinArchive", "homeArchiveSummary"})
        EXPECT_FALSE(showing(card, name)) << name;
    card.findChild<QPushButton *>(QStringLiteral("homeArchivesHeader"))->click();
    EXPECT_TRUE(showing(card, "homeCreateArchive"));
}

TEST_F(HomeArchiveListTest, TheContributorCardListsEveryJoinedArchive)
{
    ContributorCard card(home());
    card.resize(600, 900);
    card.show();
    struct Case {
        int joined;
        QString title;
    };
    // The title turns plural with the number of archives, and three joined archives give three
    // rows: the other card's limit of two does not apply here.
    for (const Case &c : {Case{1, QStringLiteral("Your Archive")}, Case{3, QStringLiteral("Your Archives")}}) {
        QList<Archive> joined;
        for (int i = 0; i < c.joined; ++i)
            joined << listArchive(QStringLiteral("joined %1").arg(i), false);
        archives().setJoinedArchives(joined);
        EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("homeContributorTitle"))->text(), c.title);
        EXPECT_EQ(card.findChild<KeyedRowList *>()->rows().size(), c.joined);
    }
}

TEST_F(HomeArchiveListTest, ARowShowsItsRoleAndEventsAndOpensTheSearch)
{
    struct Case {
        bool owner;
        int events;
        QString role;
        QString eventText;
        QString action;
    };
    // The role decides both the role word and the button's text. One event against none covers the
    // singular and the plural, as zero takes "events".
    const Case cases[] = {
        {true, 1, QStringLiteral("Owner"), QStringLiteral("1 event"), QStringLiteral("Scan")},
        {false, 0, QStringLiteral("Contributor"), QStringLiteral("0 events"), QStringLiteral("Contribute")},
    };
    HomeArchivesCard card(home());
    card.show();
    QSignalSpy opened(&home(), &HomeController::sheetRequested);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role.toStdString());
        const Archive archive = listArchive(QStringLiteral("Pier Nights"), c.owner, c.events);
        // The archive goes into one list and the other is emptied, so the second case also removes
        // the first case's row.
        archives().setMyArchives(c.owner ? QList<Archive>{archive} : QList<Archive>{});
        archives().setJoinedArchives(c.owner ? QList<Archive>{} : QList<Archive>{archive});
        // Both cases use the same name, so the row is looked up by the archive's id.
        QWidget *row = card.findChild<QWidget *>(QStringLiteral("homeArchive_") + HomeText::archiveIdText(archive));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("homeArchiveRole"))->text(), c.role);
        EXPECT_EQ(row->findChild<QLabel *>(QStringLiteral("homeArchiveEvents"))->text(), c.eventText);
        auto *action = row->findChild<QPushButton *>(QStringLiteral("homeArchiveContribute"));
        EXPECT_EQ(action->text(), c.action);
        EXPECT_FALSE(row->findChild<QPushButton *>(QStringLiteral("homeArchiveDrive"))->isEnabled());

        // Cleared so that first() below is this case's request and not the previous one's.
        opened.clear();
        action->click();
        ASSERT_TRUE(waitUntil([&] { return opened.size() >= 1; }));
        const auto request = opened.first().first().value<HomeSheetRequest>();
        EXPECT_EQ(request.sheet, HomeSheet::Contribute);
        EXPECT_EQ(request.archive->id, archive.id);
        // The sheet is reported closed before the next case asks for the same one.
        root->sheets().closed(HomeSheet::Contribute);
    }
}
