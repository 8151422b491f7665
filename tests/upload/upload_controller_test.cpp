// The upload screen's flows driven through its controller, without widgets,
// against the stand-in: the trust statement, the credit saved before anything
// is sent, the session check, the original-quality right and the states an
// upload passes through.
#include "upload_screen_fixture.h"

#include "account/credit_store.h"
#include "screens/upload/upload_form_text.h"

#include <QSignalSpy>

namespace {

using Panel = UploadController::Panel;

class UploadControllerTest : public UploadScreenFixture {
protected:
    // The controller uses the services and the scanner of the base fixture, so it has to go before
    // the base takes them down.
    void TearDown() override
    {
        controller.reset();
        UploadScreenFixture::TearDown();
    }

    // Stands for one visit to the screen. A second call destroys the earlier controller, so a
    // reference kept from the first must not be used after it; the tests then go through
    // controller or the newly returned reference.
    UploadController &open(std::optional<QUuid> locked = {}, bool lockedPersonal = false)
    {
        controller = std::make_unique<UploadController>(services(), scanner, locked, lockedPersonal);
        controller->appeared();
        return *controller;
    }

    // No request and a request with no archives both give an empty list, so tests that care about
    // the difference check the optional itself.
    static QStringList names(const std::optional<QList<Archive>> &archives)
    {
        QStringList out;
        for (const Archive &archive : archives.value_or(QList<Archive>()))
            out << archive.name;
        return out;
    }

    std::unique_ptr<UploadController> controller;
};

TEST_F(UploadControllerTest, TrustIsAskedForEveryUnconfirmedArchiveOnceForEachUser)
{
    UploadController &screen = open();
    QSignalSpy asked(&screen, &UploadController::trustRequestChanged);
    // The own Drive off, both shared archives and the owned one on.
    screen.togglePersonal();
    for (const QUuid &id : {kOpenAirId, kMarketId, kMineId})
        screen.toggleArchive(id);
    // The button counts items, not items times destinations: three archives are chosen and it
    // still says 2.
    EXPECT_EQ(screen.formModel().startButton.text, u"Upload 2 Items");

    screen.pressUpload();
    EXPECT_EQ(names(screen.trustRequest()), (QStringList{QStringLiteral("Open Air"), kMarketName}))
        << "the owned archive needs no trust";

    // Cancelling stores nothing and sends nothing; the next press asks again.
    screen.cancelTrust();
    EXPECT_FALSE(screen.trustRequest());
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    // Drops the signals of the first press and the cancel, so the count below belongs to the
    // second press alone.
    asked.clear();
    screen.pressUpload();
    EXPECT_EQ(asked.size(), 1);
    ASSERT_TRUE(screen.trustRequest());

    screen.agreeToTrust();
    EXPECT_FALSE(screen.trustRequest());
    // Read from the same settings through a separate object, which shows that the agreement was
    // stored and not just held by the controller.
    TrustFlags flags(defaults.defaults());
    EXPECT_TRUE(flags.hasAgreed(kOpenAirId, QStringLiteral("uid-alice")));
    EXPECT_TRUE(flags.hasAgreed(kMarketId, QStringLiteral("uid-alice")));
    EXPECT_FALSE(flags.hasAgreed(kMineId, QStringLiteral("uid-alice")));
    EXPECT_NE(manager->phase().kind, Phase::Kind::idle) << "agreeing starts the upload";
    ASSERT_TRUE(waitForEnd());
    const QList<Destination> sent = manager->destinations();
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].label, u"My Tour");
    EXPECT_TRUE(sent[0].isOwner);

    // The same user is not asked again.
    screen.close();
    // From here the earlier reference points to a destroyed controller, so the test goes on with
    // controller.
    open(kOpenAirId).pressUpload();
    EXPECT_FALSE(controller->trustRequest());
    ASSERT_TRUE(waitForEnd());

    // Another account on this computer is asked for itself, and a change of
    // account while it is asked takes the question away.
    controller->close();
    runTask(auth->signOut());
    cloud->setOAuth(QJsonObject{{QStringLiteral("account"), bob}});
    ASSERT_TRUE(signIn());
    open(kOpenAirId).pressUpload();
    // The first user's agreement for this archive is already stored, so being asked again shows
    // that agreements are kept per user id.
    EXPECT_EQ(names(controller->trustRequest()), QStringList{QStringLiteral("Open Air")});
    runTask(auth->signOut());
    EXPECT_FALSE(controller->trustRequest());
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
}

TEST_F(UploadControllerTest, TheCreditIsSavedFirstAndTheUploadStartsOnlyForTheSameSignedInUser)
{
    // The cases run in turn against one fixture. For each, storedName is what the database must
    // hold, the two errors tell whether the screen or the credit store speaks, and uploads tells
    // whether anything is sent.
    struct Case {
        const char *name;
        QString credit;
        bool signOutDuringSave;
        std::optional<QString> storedName; // none: nothing written
        std::optional<QString> screenError;
        std::optional<QString> creditError;
        bool uploads;
    };
    const Case cases[] = {
        {"saved, then sent", QStringLiteral("Alice A."), false, QStringLiteral("Alice A."), std::nullopt,
         std::nullopt, true},
        {"the account changed during the save", QStringLiteral("Alice B."), true, QStringLiteral("Alice B."),
         UploadFormText::accountChangedError, std::nullopt, false},
        {"an e-mail is refused", QStringLiteral("jane@example.com"), false, std::nullopt, std::nullopt,
         CreditStore::emailRefusedText, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second case ends signed out, so the one after it has to sign in again.
        if (!auth->isSignedIn()) {
            ASSERT_TRUE(signIn());
        }
        cloud->seed(json("{}"));
        seedWith({});
        // The first case sends the items. Without an empty history the later ones would find them
        // already uploaded and have nothing to start.
        history.setUploadedSet({});
        UploadController &screen = open(kMineId);
        EXPECT_EQ(screen.creditUser(), u"uid-alice") << "an archive destination takes the credit";
        EXPECT_EQ(screen.creditGalleryWords(), UploadFormText::galleryWords(archives.myArchives()));
        screen.creditStore().setName(c.credit);

        screen.pressUpload();
        // An accepted name is still being saved when pressUpload() returns. A refused one never
        // gets that far, so there is no saving state to look for.
        if (c.storedName) {
            EXPECT_TRUE(screen.creditStore().saving());
            EXPECT_FALSE(screen.formModel().startButton.enabled) << "no second start while the credit is saved";
        }
        // The sign-out falls between the start of the save and its answer. The name still reaches
        // the database, but the upload that would have followed doesn't start.
        if (c.signOutDuringSave)
            runTask(auth->signOut());
        // The answer each case ends with: the start, the screen's error or the store's.
        ASSERT_TRUE(waitUntil([&] {
            return c.uploads ? manager->phase().kind != Phase::Kind::idle
                             : (c.screenError ? screen.errorMessage() : screen.creditStore().error()).has_value();
        }));
        // Passes at once for the cases in which nothing was started; for the first it waits until
        // the upload is over.
        ASSERT_TRUE(waitForEnd());

        // The user id uid-alice is written as uid_alice in this path.
        const QJsonValue stored = cloud->databaseAt(QStringLiteral("credit_profiles/uid_alice/name"));
        if (c.storedName) {
            EXPECT_EQ(stored, QJsonValue(*c.storedName));
        } else {
            EXPECT_TRUE(stored.isNull() || stored.isUndefined()) << "nothing written";
        }
        EXPECT_EQ(screen.errorMessage(), c.screenError);
        EXPECT_EQ(screen.creditStore().error(), c.creditError);
        EXPECT_EQ(manager->phase().kind != Phase::Kind::idle, c.uploads) << "nothing goes out unless saved";
        if (c.signOutDuringSave) {
            EXPECT_EQ(screen.panel(), Panel::signIn);
        }
        // Puts the manager back to idle, so the next case can't mistake this upload for its own.
        screen.close();
    }
}

TEST_F(UploadControllerTest, ArchivesThatNoLongerResolveGiveAnErrorInsteadOfNothing)
{
    // The id is freshly made, so no archive list can hold it.
    UploadController &screen = open(QUuid::createUuid());
    EXPECT_EQ(screen.formModel().kind, UploadFormModel::DestinationsKind::choices) << "nothing to lock to";
    EXPECT_TRUE(screen.formModel().startButton.enabled) << "the locked archive is still chosen";
    // The button only knows that something is chosen; the archive is looked up at the press.
    // Finding none, the press reports an error both on the controller and in the form, and the
    // manager stays idle.
    screen.pressUpload();
    EXPECT_EQ(screen.errorMessage(), UploadFormText::archivesGoneError);
    EXPECT_EQ(screen.formModel().error, UploadFormText::archivesGoneError);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
}

TEST_F(UploadControllerTest, TheFormWaitsForTheArchiveListsToLoad)
{
    // Stored lists this large load on a worker thread.
    Archive big = joined(kMarketId, QStringLiteral("Night Market"), QStringLiteral("TAVR-MARK-0002"),
                         QStringLiteral("folderMarket"));
    // This one field already has as many characters as the background limit has bytes, so the
    // stored list passes the limit whatever the other fields add.
    big.festivalName = QString(ArchiveManager::backgroundLoadBytes, u'x');
    IsolatedDefaults stored;
    // One manager writes the lists and a second one, made afterwards on the same settings, has to
    // load them. Only the second can be caught before it is ready.
    ArchiveManager writer{stored.defaults(), invites};
    writer.setJoinedArchives({big});
    writer.save();
    ArchiveManager loading{stored.defaults(), invites};
    ASSERT_FALSE(loading.isLoaded());

    controller = std::make_unique<UploadController>(services(loading), scanner, kMarketId);
    controller->appeared();
    EXPECT_EQ(controller->panel(), Panel::loading);
    ASSERT_TRUE(waitUntil([&] { return loading.isLoaded(); }));
    // The same controller moves from loading to the form; it isn't opened again.
    EXPECT_EQ(controller->panel(), Panel::form);
    const UploadFormModel form = controller->formModel();
    EXPECT_EQ(form.kind, UploadFormModel::DestinationsKind::locked);
    EXPECT_EQ(form.destinations, (QList<UploadFormModel::Destination>{
                                     {kMarketId, QStringLiteral("Night Market"), QStringLiteral("Shared archive"), true}}))
        << "locked to the archive the lists now hold";
    EXPECT_EQ(form.startButton.text, u"Upload 2 Items");
}

TEST_F(UploadControllerTest, OriginalQualityIsGrantedOnlyByAnAnswerThatSaysSoAndOnlyToItsAccount)
{
    // The entry may be listed and the answer still fail, so listed and granted are kept apart. The
    // third case is listed but gets a 503, and that must not grant the right.
    struct Case {
        const char *name;
        std::optional<Fault> fault;
        bool listed;
        bool granted;
    };
    // The key is the account's e-mail address with the at sign and the dot written as underscores,
    // matching the entry seeded below.
    const QString entry = QStringLiteral("/beta_config/allowed_owners/alice_example_com.json");
    const Case cases[] = {
        {"listed", std::nullopt, true, true},
        {"not listed", std::nullopt, false, false},
        {"the check failed", Fault::reply(entry, 503), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cloud->seed(c.listed ? json(R"({"beta_config": {"allowed_owners": {"alice_example_com": "alice@example.com"}}})")
                             : json("{}"));
        if (c.fault)
            cloud->injectFault(*c.fault);
        // Forgets the requests of the case before, or the wait below would be met by an old check.
        cloud->clearRequests();
        UploadController &screen = open();
        // For the refused cases the second wait could be met before the right has even been asked
        // for, so the request has to be seen first.
        ASSERT_TRUE(waitUntil([&] { return !requestsOn(QStringLiteral("GET"), entry).isEmpty(); }));
        ASSERT_TRUE(waitUntil([&] { return screen.canUseOriginal() == c.granted; }));
        screen.chooseQuality(UploadQuality::original);
        // Choosing without the right is not an error; the quality simply stays at high.
        EXPECT_EQ(screen.quality(), c.granted ? UploadQuality::original : UploadQuality::high);
        EXPECT_EQ(screen.formModel().canUseOriginal, c.granted);
        cloud->clearFaults();
    }

    // The right and the choice belong to the account that was granted them.
    runTask(auth->signOut());
    EXPECT_FALSE(controller->canUseOriginal());
    EXPECT_EQ(controller->quality(), UploadQuality::high);
}

TEST_F(UploadControllerTest, TheStatesFollowTheUploadThroughItsPhases)
{
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/thankYouMessage"), QStringLiteral("Thanks!")}});
    // Stored beforehand, so the press leads straight to the upload and the panel can be checked
    // without the trust question in between.
    TrustFlags(defaults.defaults()).markAgreed(kOpenAirId, QStringLiteral("uid-alice"));
    UploadController &screen = open(kOpenAirId);
    EXPECT_EQ(screen.panel(), Panel::form);
    EXPECT_EQ(screen.closeLabel(), u"Cancel");
    UploadFormModel form = screen.formModel();
    EXPECT_EQ(form.selectedCount, 2);
    EXPECT_EQ(form.signedInAs, u"Signed in as alice@example.com");
    EXPECT_FALSE(form.alreadyUploadedLine);

    screen.pressUpload();
    EXPECT_EQ(screen.panel(), Panel::progress);
    EXPECT_EQ(screen.closeLabel(), u"Hide");
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
    EXPECT_EQ(screen.panel(), Panel::completion);
    EXPECT_EQ(screen.closeLabel(), u"Done");
    const UploadCompletionModel done = screen.completionModel();
    EXPECT_EQ(done.uploadedLine, u"2 photos uploaded");
    EXPECT_FALSE(done.skippedLine);
    // The total is what was found on this computer: 2 found and 2 sent leave nothing waiting.
    EXPECT_EQ(done.stillWaiting, u"That's 2 of the 2 photos and videos we found on this computer. Nothing left waiting.");
    EXPECT_EQ(done.destinationLabels, QStringList{QStringLiteral("Open Air")});
    EXPECT_TRUE(done.links.isEmpty()) << "a contributor gets no Drive link";

    // Done clears the manager; the next visit finds everything already sent.
    screen.close();
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    UploadController &again = open(kOpenAirId);
    form = again.formModel();
    // Both items are in the upload history for this archive and duplicates are skipped, so the
    // count drops to 0 and the button is disabled. Turning the skipping off brings both back.
    EXPECT_EQ(form.startButton.text, u"Upload 0 Items");
    EXPECT_FALSE(form.startButton.enabled);
    EXPECT_EQ(form.alreadyUploadedLine, QStringLiteral("2 of 2 already uploaded to all selected destinations"));
    again.setSkipDuplicates(false);
    form = again.formModel();
    EXPECT_EQ(form.startButton.text, u"Upload 2 Items");
    EXPECT_EQ(form.skipDetail, u"Will re-upload all 2 items");

    // A failed upload shows the form again with the manager's text.
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/submissionsPaused"), true}});
    again.pressUpload();
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(again.panel(), Panel::form);
    EXPECT_EQ(again.closeLabel(), u"Cancel");
    // The escapes around the name are Unicode isolates, which keep a name's writing direction from
    // affecting the text around it. They are invisible on screen but part of the string that is
    // compared.
    EXPECT_EQ(again.formModel().failure,
              u"Last upload failed: \"\u2068Open Air\u2069\": This archive is no longer accepting submissions.");
}

TEST_F(UploadControllerTest, TheOwnDriveAloneAsksNoStatementAndNoCreditAndLinksToTheDrive)
{
    // No archive is locked and the second argument locks the screen to the user's own Drive, which
    // leaves it as the only destination.
    UploadController &screen = open(std::nullopt, true);
    // Credit is shown to an archive's viewers, so without an archive among the destinations there
    // is no user to credit and the press goes straight to the upload.
    EXPECT_FALSE(screen.creditUser());
    screen.pressUpload();
    EXPECT_FALSE(screen.trustRequest());
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
    const UploadCompletionModel done = screen.completionModel();
    EXPECT_EQ(done.heading, u"Upload Complete!");
    EXPECT_EQ(done.links, (QList<CompletionText::DriveLink>{{QStringLiteral("Open My Drive Folder"), std::nullopt}}));
}

} // namespace
