// The upload status sheet: its lines and rows as pure rules, the pictures
// and buttons offscreen, and one sheet following a real upload to its end.
#include "upload_fixture.h"

#include "kit/others_text.h"
#include "screens/upload/thank_you_note_cards.h"
#include "screens/upload/upload_sheet_text.h"
#include "screens/upload/upload_status_sheet.h"
#include "screens/upload/upload_status_view.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using Destination = UploadManager::Destination;
using Phase = UploadManager::Phase;
using Row = UploadSheetText::DestinationRow;

namespace {
// The key and the label are the same text, and the folder id is "folder-" plus that text, so
// "Alpha" becomes "folder-Alpha"; later checks look for exactly that id. Since the label doubles
// as the key, give destinations used together different labels.
Destination sheetDestination(const QString &label, bool owned)
{
    Destination destination;
    destination.key = label;
    destination.label = label;
    destination.archiveFolderId = QStringLiteral("folder-") + label;
    destination.isOwner = owned;
    return destination;
}

// Each call makes a new random id, so two notes with equal text are still two notes. The third
// field is the same for both archives because no check here depends on it.
UploadManager::ThankYouNote note(const QString &archiveLabel, const QString &message)
{
    return {QUuid::createUuid(), archiveLabel, QStringLiteral("music"), message};
}

// The search covers the whole tree below root. isVisibleTo asks whether a widget would show if
// root did, so this also works on a root that was never shown, as the note cards below are not.
template <typename W>
QList<W *> visible(QWidget &root, const QString &name)
{
    QList<W *> found;
    for (W *widget : root.findChildren<W *>(name)) {
        if (widget->isVisibleTo(&root))
            found.append(widget);
    }
    return found;
}

// A hidden label is left out, so comparing the result with a list checks the number, order and
// wording of the labels at once, and an empty list means that none would show.
QStringList visibleTexts(QWidget &root, const QString &name)
{
    QStringList texts;
    for (QLabel *label : visible<QLabel>(root, name))
        texts.append(label->text());
    return texts;
}
} // namespace

TEST(UploadSheetText, PercentIsCutTowardZero)
{
    // 0.999 is the telling case: 99.9 would round up to "100%", but is cut to "99%", so the full
    // figure isn't shown before progress reaches 1.0.
    const std::pair<double, const char *> cases[] = {{0, "0%"}, {0.999, "99%"}, {1.0, "100%"}, {0.5, "50%"}};
    for (const auto &[progress, text] : cases)
        EXPECT_EQ(UploadSheetText::percent(progress), QString::fromUtf8(text)) << progress;
}

TEST(UploadSheetText, TitleAndCountLines)
{
    struct Case {
        std::optional<QString> contributed;
        std::optional<QString> own;
        QString title;
    };
    // The expected strings go through the same helper as the code under test, because what it puts
    // around a name is part of the text and a bare name would not compare equal.
    const QString openAir = isolatedText(QStringLiteral("Open Air"));
    // The last case sets both names: the contribution decides the title, and "Home Games" appears
    // nowhere in it. With neither name the title falls back to the general one.
    const Case cases[] = {
        {std::nullopt, std::nullopt, QStringLiteral("Upload Complete!")},
        {QStringLiteral("Open Air"), std::nullopt, QStringLiteral("Thank you for contributing to ") + openAir},
        // An owner isn't thanked for adding to their own archive.
        {std::nullopt, QStringLiteral("Open Air"), QStringLiteral("Added to ") + openAir},
        {QStringLiteral("Open Air"), QStringLiteral("Home Games"), QStringLiteral("Thank you for contributing to ") + openAir},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UploadSheetText::completeTitle(c.contributed, c.own), c.title) << c.title.toStdString();
    // Zero gives no line at all instead of "0 duplicates skipped", which lets the view leave the
    // label hidden.
    EXPECT_EQ(UploadSheetText::duplicatesLine(0), std::nullopt);
    EXPECT_EQ(UploadSheetText::duplicatesLine(3), QStringLiteral("3 duplicates skipped"));
}

TEST(UploadSheetText, OneRowPerDestinationByWhoOwnsIt)
{
    // Rows are compared whole, so the fields a kind doesn't use are checked to be empty too: only
    // the owned archive carries a folder id. The parentheses around Row{...} keep its commas from
    // splitting the macro's arguments.
    EXPECT_EQ(UploadSheetText::destinationRow(Destination::personal()),
              (Row{Row::Kind::myDrive, QStringLiteral("Open My Drive Folder"), {}, {}}));
    EXPECT_EQ(UploadSheetText::destinationRow(sheetDestination(QStringLiteral("Alpha"), true)),
              (Row{Row::Kind::ownedArchive, QStringLiteral("Open ") + isolatedText(QStringLiteral("Alpha")) + QStringLiteral(" in Drive"),
                   QStringLiteral("folder-Alpha"), {}}));
    EXPECT_EQ(UploadSheetText::destinationRow(sheetDestination(QStringLiteral("Beta"), false)),
              (Row{Row::Kind::joinedArchive, QStringLiteral("\u2192 ") + isolatedText(QStringLiteral("Beta")), {}, {}}));
}

TEST(ThankYouNoteCardsWidget, TheArchiveIsNamedOnlyAmongSeveralNotes)
{
    struct Case {
        QList<UploadManager::ThankYouNote> notes;
        QStringList signatures;
    };
    // No note, one note and two notes. With one, the card is there but no signature shows; the
    // second note is what brings out both names.
    const Case cases[] = {
        {{}, {}},
        {{note(QStringLiteral("Alpha"), QStringLiteral("Thanks!"))}, {}},
        {{note(QStringLiteral("Alpha"), QStringLiteral("Thanks!")), note(QStringLiteral("Beta"), QStringLiteral("<b>Cheers</b>"))},
         {QStringLiteral("\u2014 ") + isolatedText(QStringLiteral("Alpha")), QStringLiteral("\u2014 ") + isolatedText(QStringLiteral("Beta"))}},
    };
    for (const Case &c : cases) {
        ThankYouNoteCards cards(c.notes);
        // Counted hidden or not, so a card made for an empty list would fail here even if it never
        // showed.
        EXPECT_EQ(cards.findChildren<QWidget *>(QStringLiteral("noteCard")).size(), c.notes.size());
        EXPECT_EQ(visibleTexts(cards, QStringLiteral("noteSignature")), c.signatures);
        // A QLabel left at its default format guesses, and would draw "<b>Cheers</b>" in bold. The
        // format has to be set to plain text for the tags to appear as typed.
        for (QLabel *message : cards.findChildren<QLabel *>(QStringLiteral("noteMessage")))
            EXPECT_EQ(message->textFormat(), Qt::PlainText) << "owners' text is never markup";
    }
}

TEST(UploadStatusViewWidget, TheCompletePictureLinksOwnedFoldersAndNamesJoinedOnes)
{
    UploadStatusView view;
    UploadSheetState state;
    state.phase = Phase{Phase::Kind::complete, {}};
    // One destination of each kind, in the order the rows are expected in.
    state.destinations = {Destination::personal(), sheetDestination(QStringLiteral("Alpha"), true),
                          sheetDestination(QStringLiteral("Beta"), false)};
    state.uploadedSummary = QStringLiteral("2 photos");
    view.showState(state);
    view.show();

    QStringList rows;
    // Buttons and labels are collected in a single walk over all children. Separate searches by
    // name would find the same rows but lose their order relative to each other.
    const QList<QWidget *> children = view.findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (!child->isVisibleTo(&view))
            continue;
        // The ending "Link" takes in both myDriveLink and archiveLink, so a link of either kind
        // that should not be there would turn up as an extra row.
        if (auto *button = qobject_cast<QPushButton *>(child); button && child->objectName().endsWith(u"Link"))
            rows.append(button->text());
        else if (child->objectName() == u"joinedArchive")
            rows.append(static_cast<QLabel *>(child)->text());
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Open My Drive Folder"), QStringLiteral("Open ") + isolatedText(QStringLiteral("Alpha")) + QStringLiteral(" in Drive"),
                                 QStringLiteral("\u2192 ") + isolatedText(QStringLiteral("Beta"))}));
    EXPECT_TRUE(visible<QLabel>(view, QStringLiteral("duplicatesLine")).isEmpty());

    // A spy records only what is emitted after it is made, so both come before the clicks.
    QSignalSpy myDrive(&view, &UploadStatusView::openMyDriveClicked);
    QSignalSpy folder(&view, &UploadStatusView::openFolderClicked);
    visible<QPushButton>(view, QStringLiteral("myDriveLink")).constFirst()->click();
    visible<QPushButton>(view, QStringLiteral("archiveLink")).constFirst()->click();
    EXPECT_EQ(myDrive.size(), 1);
    // This one stops the test on failure, because the next line reads the first recorded signal.
    // The argument must be the folder id set on the destination, not its label or key.
    ASSERT_EQ(folder.size(), 1);
    EXPECT_EQ(folder.first().first().toString(), u"folder-Alpha");
}

TEST(UploadStatusViewWidget, ANameCutInATitleOrRowIsWholeInItsToolTip)
{
    // Seventy letters are more than a title or row shows, so the tool tip has to carry the whole
    // name. The expected tip is built from the full name, not from the shortened text.
    const QString longName = QString(70, u'L');
    const QString wholeTip = plainToolTip(isolatedText(longName));
    struct Case {
        const char *name;
        QString archiveName;
        QString toolTip;
    };
    const Case cases[] = {
        {"a name shown whole", QStringLiteral("Alpha"), QString()},
        {"a name cut", longName, wholeTip},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UploadStatusView view;
        UploadSheetState state;
        state.phase = Phase{Phase::Kind::complete, {}};
        // The same name goes into the title, the owned row and the first note, so each case checks
        // three places against one expected tool tip.
        state.contributedArchiveName = c.archiveName;
        // The added "2" keeps the two destinations' keys apart. It also makes the joined name one
        // letter longer, which is why its tool tip is worked out separately below.
        state.destinations = {sheetDestination(c.archiveName, true), sheetDestination(c.archiveName + u'2', false)};
        // A second note is needed for signatures to show at all. Its short name also proves that a
        // long neighbour doesn't give every signature a tool tip.
        state.notes = {note(c.archiveName, QStringLiteral("Thanks!")), note(QStringLiteral("Beta"), QStringLiteral("Cheers"))};
        view.showState(state);
        view.show();
        EXPECT_EQ(visible<QLabel>(view, QStringLiteral("title")).constFirst()->toolTip(), c.toolTip);
        EXPECT_EQ(visible<QPushButton>(view, QStringLiteral("archiveLink")).constFirst()->toolTip(), c.toolTip);
        EXPECT_EQ(visible<QLabel>(view, QStringLiteral("joinedArchive")).constFirst()->toolTip(),
                  shownNameToolTip(c.archiveName + u'2'));
        const QList<QLabel *> signatures = visible<QLabel>(view, QStringLiteral("noteSignature"));
        ASSERT_EQ(signatures.size(), 2);
        EXPECT_EQ(signatures.at(0)->toolTip(), c.toolTip);
        EXPECT_TRUE(signatures.at(1)->toolTip().isEmpty());
    }
}

class UploadStatusSheetTest : public UploadFixture {};

// The sheet is open before the upload starts and is never rebuilt, so each picture checked below
// must come from its following the manager.
TEST_F(UploadStatusSheetTest, AnOpenSheetFollowsTheUploadToItsEndAndDoneResets)
{
    UploadStatusSheet sheet(*manager, *drive);
    sheet.show();
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("idleText")), QStringList{QStringLiteral("No active upload")});
    EXPECT_TRUE(visible<QPushButton>(sheet, QStringLiteral("finishButton")).isEmpty());

    // The 2 comes back below as "2 duplicates skipped": the sheet reports the count handed over
    // here, while the single item gives "1 photo uploaded".
    manager->startUpload({item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1))}, {openAir()}, 2, kAlice,
                         UploadQuality::original);
    // No events are delivered between the start and this check, so the sheet has to change its
    // picture within startUpload itself.
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("statusLine")), QStringList{QStringLiteral("Starting\u2026")});
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("percentLabel")), QStringList{QStringLiteral("0%")});
    ASSERT_TRUE(waitForEnd());
    // Delivers what is still queued when the upload ends, so the finished picture is in place
    // before it is read.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("title")),
              QStringList{QStringLiteral("Thank you for contributing to ") + isolatedText(QStringLiteral("Open Air"))});
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("uploadedLine")), QStringList{QStringLiteral("1 photo uploaded")});
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("duplicatesLine")), QStringList{QStringLiteral("2 duplicates skipped")});

    QSignalSpy dismissed(&sheet, &UploadStatusSheet::dismissRequested);
    // Close only asks to be dismissed. Nothing here answers the signal, so the sheet stays usable
    // and the finish button can be tried on the same finished upload.
    visible<QPushButton>(sheet, QStringLiteral("closeButton")).constFirst()->click();
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_EQ(manager->phase(), Phase{Phase::Kind::complete}) << "Close keeps the finished upload";

    // The finish button asks to be dismissed as well, which takes the count from 1 to 2, but it
    // also returns the manager to its initial phase.
    visible<QPushButton>(sheet, QStringLiteral("finishButton")).constFirst()->click();
    EXPECT_EQ(dismissed.size(), 2);
    EXPECT_EQ(manager->phase(), Phase{});
    // Widgets released with deleteLater live until this event reaches them. It is sent by hand so
    // that none from the finished picture is left when the idle text is searched for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("idleText")), QStringList{QStringLiteral("No active upload")});
}

TEST_F(UploadStatusSheetTest, AFailedUploadShowsItsTextAndDismissResets)
{
    // Signing out first is what makes the upload fail, and with a text that can be foretold.
    runTask(auth->signOut());
    UploadStatusSheet sheet(*manager, *drive);
    sheet.show();
    // True here means that the upload reached its end, not that it succeeded; the failure is what
    // the next checks read.
    ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1))}, {openAir()}));

    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("title")), QStringList{QStringLiteral("Upload Failed")});
    EXPECT_EQ(visibleTexts(sheet, QStringLiteral("failureText")),
              QStringList{QStringLiteral("Not signed in to Google. Please sign in again.")});
    // Found under the same object name as the finished picture's button; here it is labelled
    // "Dismiss", and clicking it also resets the manager.
    QPushButton *dismiss = visible<QPushButton>(sheet, QStringLiteral("finishButton")).constFirst();
    EXPECT_EQ(dismiss->text(), u"Dismiss");
    dismiss->click();
    EXPECT_EQ(manager->phase(), Phase{});
}
