// The upload screen clicked through its widgets (offscreen) against the
// stand-in: the trust statement, the credit card, the quality lock and the
// panels an upload passes through. The flows behind them are tested through
// the controller (upload_controller_test.cpp).
#include "kit/others_text.h"
#include "screens/upload/upload_view.h"

#include "account/credit_store.h"
#include "kit/lv_sheet_frame.h"
#include "kit/round_close_button.h"
#include "screens/upload/destination_row.h"
#include "screens/upload/trust_sheet.h"
#include "screens/upload/upload_form_text.h"
#include "upload_screen_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Holds one screen at a time. The helpers look widgets up by object name in the current view, so
// open() or a direct assignment to view has to come before them.
class UploadViewTest : public UploadScreenFixture {
protected:
    // The view works on services and a scanner that come from the base fixture, so it goes first.
    // Left to the destructor, it would outlive whatever the base tears down.
    void TearDown() override
    {
        view.reset();
        UploadScreenFixture::TearDown();
    }

    // A locked id opens the screen for that one archive and lockedPersonal for the own Drive; with
    // neither, the destinations are picked by clicking. On a second call the new view is built
    // before the old one is destroyed, so both exist for a moment.
    UploadView &open(std::optional<QUuid> locked = {}, bool lockedPersonal = false)
    {
        view = std::make_unique<UploadView>(services(), scanner, locked, lockedPersonal);
        view->resize(900, 1000);
        view->show();
        settle();
        return *view;
    }

    // First the events already posted, then whatever else is ready to run. It is one round and
    // doesn't wait: work that takes longer needs waitUntil or waitForEnd.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // An absent widget counts as a test failure, and the null is still returned. Where absence is
    // the expected result, the tests call findChild directly.
    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *widget = view->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QString text(const char *name) const { return find<QLabel>(name)->text(); }
    // Answers for a widget that exists but may be hidden; one that was never made fails in find.
    bool visible(const char *name) const { return find<QWidget>(name)->isVisibleTo(view.get()); }
    QPushButton *start() const { return find<QPushButton>("startUpload"); }
    QString closeText() const { return find<QPushButton>("uploadClose")->text(); }

    // The open trust sheet's widget of that name, or null.
    template <typename T = QAbstractButton>
    T *inSheet(const char *name) const
    {
        // Asked for anew on each call, so no test holds a pointer into a sheet that Cancel or
        // Agree has closed.
        TrustSheet *sheet = view->trustSheet();
        return sheet ? sheet->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    std::unique_ptr<UploadView> view;
};

TEST_F(UploadViewTest, TheTrustStatementOpensOnStartAndAgreeingStartsTheUpload)
{
    open();
    // The own Drive off, both shared archives and the owned one on.
    find<QAbstractButton>("destination-personal")->click();
    // The object names carry the id without braces, while QUuid's toString puts them in by
    // default.
    for (const QUuid &id : {kOpenAirId, kMarketId, kMineId})
        view->findChild<QAbstractButton *>(QStringLiteral("destination-") + id.toString(QUuid::WithoutBraces))->click();
    settle();
    // Items are counted once however many destinations are on: two items for three archives is
    // still 2, not 6.
    EXPECT_EQ(start()->text(), u"Upload 2 Items");
    ASSERT_TRUE(start()->isEnabled());

    start()->click();
    settle();
    ASSERT_TRUE(view->trustSheet());
    const QLabel *sentence = view->trustSheet()->findChild<QLabel *>(QStringLiteral("trustSentence"));
    ASSERT_TRUE(sentence);
    // The bold part needs rich text, and that is why the names have to be escaped. The second
    // archive's name contains a link tag, and the expected text has its signs as entities, so a
    // reader sees the letters and no link.
    EXPECT_EQ(sentence->textFormat(), Qt::RichText);
    // Both shared archives, the owned one not; the names stay plain text.
    EXPECT_EQ(sentence->text(), QStringLiteral("I understand my images can't be un-sent, and I trust <b>") + isolatedText(QStringLiteral("Open Air"))
                                    + QStringLiteral(" and ") + isolatedText(QStringLiteral("&lt;a href=&quot;https://x.test&quot;&gt;Night&lt;/a&gt; Market"))
                                    + QStringLiteral("</b>."));
    // Agree stays disabled until the box is ticked, so the statement can't be passed with a single
    // press.
    EXPECT_FALSE(inSheet("trustAgree")->isEnabled());

    // Cancel closes it; the next press asks again, unticked.
    inSheet("trustCancel")->click();
    settle();
    EXPECT_FALSE(view->trustSheet());
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    start()->click();
    settle();
    ASSERT_TRUE(view->trustSheet());
    EXPECT_FALSE(inSheet("trustCheck")->isChecked());

    inSheet("trustCheck")->click();
    ASSERT_TRUE(inSheet("trustAgree")->isEnabled());
    inSheet("trustAgree")->click();
    settle();
    EXPECT_FALSE(view->trustSheet());
    // Only "not idle" is checked, since the upload may have got to any later phase by now. The
    // wait below lets it end before the fixture is torn down.
    EXPECT_NE(manager->phase().kind, Phase::Kind::idle) << "agreeing starts the upload";
    ASSERT_TRUE(waitForEnd());
}

TEST_F(UploadViewTest, TheCreditCardHoldsTheStartWhileItSavesAndGoesWithTheAccount)
{
    // An archive of one's own needs the credit but no trust statement, so a press on start leads
    // straight to the save.
    open(kMineId);
    auto *name = find<QLineEdit>("creditName");
    ASSERT_TRUE(name->isVisibleTo(view.get())) << "an archive destination shows the credit card";
    name->setText(QStringLiteral("Alice A."));
    // setText doesn't emit textEdited, which Qt keeps for typing by the user. It is emitted by
    // hand so that the screen takes the new name as an edit.
    Q_EMIT name->textEdited(name->text());
    EXPECT_EQ(text("creditLine"), u"📸 Credited as Alice A.");

    start()->click();
    // Nothing is settled after the click, so the save is still on its way and its hold on the
    // button can be seen.
    EXPECT_TRUE(view->controller().creditStore().saving());
    EXPECT_FALSE(start()->isEnabled()) << "no second start while the credit is saved";
    // The account changes while the save is on its way.
    runTask(auth->signOut());
    // The error is the sign that the controller has noticed the change of account. Checking the
    // phase any earlier would prove little, as it is idle during the save too.
    ASSERT_TRUE(waitUntil([&] { return view->controller().errorMessage().has_value(); }));
    settle();
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle) << "nothing goes out under another session";
    EXPECT_TRUE(visible("signInCard"));
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("creditChoiceCard"))) << "the card went with the account";
}

TEST_F(UploadViewTest, AFailedCreditSaveShowsWhyAndStartsNothing)
{
    open(kMineId);
    auto *name = find<QLineEdit>("creditName");
    name->setText(QStringLiteral("jane@example.com"));
    Q_EMIT name->textEdited(name->text());
    start()->click();
    settle();
    // The name is refused for being an email address. The text is compared with the store's own
    // constant, so rewording it there doesn't break this test.
    EXPECT_EQ(text("creditError"), CreditStore::emailRefusedText);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
}

TEST_F(UploadViewTest, TheScreensErrorShowsUnderTheButton)
{
    // A new random id matches no archive. The form still opens, and the error comes only when
    // start is pressed.
    open(QUuid::createUuid());
    EXPECT_EQ(text("destinationsNote"),
              u"Check all the places you want to send these photos — personal Drive, an archive, or both.");
    start()->click();
    settle();
    EXPECT_EQ(text("errorLine"), UploadFormText::archivesGoneError);
}

TEST_F(UploadViewTest, TheLoadingCardGivesWayToTheForm)
{
    // Stored lists this large load on a worker thread.
    Archive big = joined(kMarketId, QStringLiteral("Night Market"), QStringLiteral("TAVR-MARK-0002"),
                         QStringLiteral("folderMarket"));
    // The filler alone has as many characters as the threshold has bytes, so the list reaches that
    // size whatever the other fields add.
    big.festivalName = QString(ArchiveManager::backgroundLoadBytes, u'x');
    IsolatedDefaults stored;
    // One manager writes the list and a second, made afterwards on the same defaults, has to load
    // it.
    ArchiveManager writer{stored.defaults(), invites};
    writer.setJoinedArchives({big});
    writer.save();
    ArchiveManager loading{stored.defaults(), invites};
    // If the load were already over, there would be no loading card to see and the rest would
    // prove nothing.
    ASSERT_FALSE(loading.isLoaded());

    // Built here and not through open(), whose settle() could let the load finish before the card
    // is checked.
    view = std::make_unique<UploadView>(services(loading), scanner, kMarketId);
    view->show();
    EXPECT_TRUE(visible("loadingCard"));
    EXPECT_FALSE(visible("uploadForm"));
    // Settling inside the condition keeps events moving, so the worker's result can be delivered
    // while the test waits.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return loading.isLoaded();
    }));
    settle();
    EXPECT_TRUE(visible("uploadForm"));
    // Locked to one archive, the form has a single row and doesn't offer the own Drive beside it.
    EXPECT_EQ(view->findChildren<DestinationRow *>().size(), 1);
    EXPECT_EQ(view->findChildren<DestinationRow *>().value(0)->title(), u"Night Market");
}

TEST_F(UploadViewTest, TheLockedOriginalQualityCanBeClickedButNeverStaysChosen)
{
    // The file name is the account's email address with its signs turned into underscores.
    const QString entry = QStringLiteral("/beta_config/allowed_owners/alice_example_com.json");
    // Cleared before opening, so the request waited for below is one made after the screen was
    // opened.
    cloud->clearRequests();
    open();
    ASSERT_TRUE(waitUntil([&] { return !requestsOn(QStringLiteral("GET"), entry).isEmpty(); }));
    settle();
    EXPECT_EQ(find<QPushButton>("qualityOriginal")->text(), u"Original 🔒");
    // The button takes the click although it shows a lock, so the test looks at the quality the
    // controller holds afterwards.
    find<QPushButton>("qualityOriginal")->click();
    EXPECT_EQ(view->controller().quality(), UploadQuality::high);
}

TEST_F(UploadViewTest, ThePanelsFollowTheUploadThroughItsPhases)
{
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/thankYouMessage"), QStringLiteral("Thanks!")}});
    // Agreement is stored beforehand for this archive and this user, so start goes straight to the
    // upload without the trust statement.
    TrustFlags(defaults.defaults()).markAgreed(kOpenAirId, QStringLiteral("uid-alice"));
    open(kOpenAirId);
    EXPECT_EQ(closeText(), u"Cancel");
    EXPECT_EQ(text("selectedCount"), u"2 items selected");
    EXPECT_EQ(text("signedInAs"), u"Signed in as alice@example.com");
    EXPECT_FALSE(visible("skipCard"));

    start()->click();
    settle();
    EXPECT_TRUE(visible("uploadProgress"));
    // The close button's text tells the phase: "Cancel" on the form, "Hide" during the upload,
    // "Done" at the end.
    EXPECT_EQ(closeText(), u"Hide");
    EXPECT_EQ(text("progressStatus"), manager->status());
    ASSERT_TRUE(waitForEnd());
    settle();

    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
    EXPECT_TRUE(visible("uploadCompletion"));
    EXPECT_EQ(closeText(), u"Done");
    EXPECT_EQ(text("completionHeading"), QStringLiteral("Thank you for contributing to ") + isolatedText(QStringLiteral("Open Air")));
    EXPECT_EQ(text("uploadedLine"), u"2 photos uploaded");
    // Nothing was skipped, so the line is hidden instead of showing a zero.
    EXPECT_FALSE(visible("skippedLine"));
    EXPECT_EQ(find<QLabel>("destinationLabel")->text(), QStringLiteral("→ ") + isolatedText(QStringLiteral("Open Air")));
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("driveLink"))) << "a contributor gets no Drive link";
    // The owner's note arrives after the panel and shows below the counts
    // (a widget added to a shown layout is shown on a later turn).
    EXPECT_TRUE(waitUntil([&] {
        settle();
        const QWidget *notes = view->findChild<QWidget *>(QStringLiteral("thankYouNotes"));
        return notes && notes->isVisibleTo(view.get());
    }));

    // Done clears the manager; the next visit finds everything already sent.
    find<QPushButton>("uploadClose")->click();
    // Checked without settling: the click itself has to reset the manager.
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    open(kOpenAirId);
    // Skipping duplicates is on at first, so 2 selected less 2 already sent leaves 0 and the
    // button is disabled. Switching it off below brings both items back into the count.
    EXPECT_EQ(start()->text(), u"Upload 0 Items");
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_EQ(text("statusLine"), u"Everything selected has already been uploaded to all chosen destinations!");
    EXPECT_EQ(text("alreadyUploaded"), u"2 of 2 already uploaded to all selected destinations");
    find<QAbstractButton>("skipDuplicates")->click();
    EXPECT_EQ(start()->text(), u"Upload 2 Items");
    EXPECT_EQ(text("skipDetail"), u"Will re-upload all 2 items");

    // A failed upload shows the form again with the manager's text.
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/submissionsPaused"), true}});
    start()->click();
    ASSERT_TRUE(waitForEnd());
    settle();
    EXPECT_TRUE(visible("uploadForm"));
    EXPECT_EQ(closeText(), u"Cancel");
    // The name stands between invisible isolate marks, which are part of the text and have to be
    // in the expected string.
    EXPECT_EQ(text("failureLine"), u"Last upload failed: \"\u2068Open Air\u2069\": This archive is no longer accepting submissions.");
}

// In its sheet at the opening size the start button is in view, outside the
// scrolling column; the footer's action is the one close control, and Escape
// closes the screen as it does (after an upload, clearing the manager like
// Done). Escape on the trust statement leaves it unanswered, so the next
// press asks again.
TEST_F(UploadViewTest, InItsSheetTheStartIsInViewAndEscapeClosesLikeTheFooter)
{
    QWidget window;
    window.resize(1380, 900);
    window.show();
    // Handed to the sheet, which holds it among its children and deletes it with itself, so there
    // is no unique_ptr here. The fixture's own view stays empty, and its lookup helpers can't be
    // used in this test.
    auto *screen = new UploadView(services(), scanner, std::nullopt);
    // A QPointer turns null when its object is destroyed, and the last check relies on that.
    QPointer<LVSheetFrame> sheet =
        LVSheetFrame::present(&window, screen, UploadView::windowTitle, LVSheetFrame::CloseControl::content);
    settle();
    EXPECT_EQ(sheet->windowTitle(), u"Upload to Drive");
    EXPECT_FALSE(sheet->closeButton()->isVisible());
    auto *start = screen->findChild<QPushButton *>(QStringLiteral("startUpload"));
    ASSERT_TRUE(start && start->isVisible());
    // mapTo gives the button's corner in the sheet's coordinates. Its whole rectangle has to lie
    // inside, so a button cut off at the edge fails too.
    EXPECT_TRUE(sheet->rect().contains(QRect(start->mapTo(sheet.data(), QPoint()), start->size())));
    // Outside the screen's own scrolling column, and the sheet has room for the whole screen.
    for (const QWidget *above = start; above && above != sheet->body(); above = above->parentWidget())
        EXPECT_FALSE(qobject_cast<const QScrollArea *>(above)) << "never scrolled away";
    EXPECT_FALSE(sheet->body()->verticalScrollBar()->isVisible());

    // Someone else's archive alone: the trust statement opens.
    screen->findChild<QAbstractButton *>(QStringLiteral("destination-") + kOpenAirId.toString(QUuid::WithoutBraces))
        ->click();
    screen->findChild<QAbstractButton *>(QStringLiteral("destination-personal"))->click();
    settle();
    start->click();
    settle();
    ASSERT_TRUE(screen->trustSheet());
    // The key goes to the window around the trust statement, not to the statement widget.
    QTest::keyClick(screen->trustSheet()->window(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(screen->trustSheet());
    // The request has to go along with the sheet. The next press must raise a new one for the
    // statement to open again.
    EXPECT_FALSE(screen->controller().trustRequest());
    start->click();
    settle();
    ASSERT_TRUE(screen->trustSheet()) << "asked again";
    screen->trustSheet()->findChild<QAbstractButton *>(QStringLiteral("trustCheck"))->click();
    screen->trustSheet()->findChild<QAbstractButton *>(QStringLiteral("trustAgree"))->click();
    ASSERT_TRUE(waitForEnd());
    settle();
    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();

    // After an upload, Escape on the sheet has to do what Done does, so the manager is idle as
    // soon as the key is handled.
    QTest::keyClick(sheet.data(), Qt::Key_Escape);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle) << "closed as Done closes";
    // The closed sheet is deleted by a deferred event, which is delivered here by hand so that the
    // pointer can be checked at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
}

TEST_F(UploadViewTest, TheOwnDriveLinkOpensFromTheCompletion)
{
    // Locked to the own Drive there is nobody to credit and nobody to trust, so one press on start
    // is enough to upload.
    open(std::nullopt, true);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("creditChoiceCard")));
    start()->click();
    ASSERT_TRUE(waitForEnd());
    settle();
    // With no archive among the destinations, the heading is the general one. The own Drive does
    // get a link, unlike an archive one only contributes to.
    EXPECT_EQ(text("completionHeading"), u"Upload Complete!");
    EXPECT_EQ(find<QPushButton>("driveLink")->text(), u"Open My Drive Folder");
}

} // namespace
