// The upload screen driven through its widgets (offscreen) against the
// stand-in: the trust statement, the credit saved before anything is sent,
// the original-quality right, and the panels an upload passes through.
#include "kit/others_text.h"
#include "upload/upload_view.h"

#include "account/credit_store.h"
#include "gates/beta_gate.h"
#include "model/archive_manager.h"
#include "scanning/photo_scanner.h"
#include "upload/destination_row.h"
#include "upload/trust_sheet.h"
#include "upload/upload_form_text.h"
#include "support/media_fixtures.h"
#include "upload_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class UploadViewTest : public UploadFixture {
protected:
    static inline const QUuid kOpenAirId = QUuid::fromString(openAir().key);
    static inline const QUuid kMarketId = QUuid::fromString(QStringLiteral("{6F0C1C2A-0000-4000-8000-000000000002}"));
    static inline const QUuid kMineId = QUuid::fromString(QStringLiteral("{6F0C1C2A-0000-4000-8000-000000000003}"));

    void SetUp() override
    {
        UploadFixture::SetUp();
        archives.setJoinedArchives({joined(kOpenAirId, QStringLiteral("Open Air"), kOpenCode, kOpenFolder),
                                    joined(kMarketId, QStringLiteral("<a href=\"https://x.test\">Night</a> Market"),
                                           QStringLiteral("TAVR-MARK-0002"), QStringLiteral("folderMarket"))});
        Archive mine;
        mine.id = kMineId;
        mine.name = QStringLiteral("My Tour");
        mine.ownerEmail = kAlice;
        mine.isOwner = true;
        archives.setMyArchives({mine});
        show = event(QStringLiteral("Open Air"), 1);
        scanner.setMatchedPhotos({photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg"))});
    }

    void TearDown() override
    {
        view.reset();
        if (manager->phase().kind == Phase::Kind::uploading)
            waitForEnd();
        UploadFixture::TearDown();
    }

    // A chosen photo of the event whose file is a real JPEG, so it can be shrunk.
    MatchedPhoto photo(const QString &name)
    {
        MatchedPhoto chosen = item(name, show);
        QFile file(QFile::decodeName(chosen.file->path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(MediaFixtures::tinyJpeg());
        return chosen;
    }

    static Archive joined(const QUuid &id, const QString &name, const QString &code, const QString &folder)
    {
        Archive archive;
        archive.id = id;
        archive.name = name;
        archive.ownerEmail = QStringLiteral("olga@loomvale.test");
        archive.inviteCode = code;
        archive.driveFolderId = folder;
        return archive;
    }

    UploadView &open(std::optional<QUuid> locked = {}, bool lockedPersonal = false)
    {
        view = std::make_unique<UploadView>(UploadScreenServices{*auth, *drive, archives, history, *manager, gate,
                                                                 database, defaults.defaults(), clock},
                                            scanner, locked, lockedPersonal);
        view->resize(900, 1000);
        view->show();
        settle();
        return *view;
    }

    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget>
    T *find(const char *name) const
    {
        T *widget = view->findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(widget) << name;
        return widget;
    }
    QString text(const char *name) const { return find<QLabel>(name)->text(); }
    bool visible(const char *name) const { return find<QWidget>(name)->isVisibleTo(view.get()); }
    QPushButton *start() const { return find<QPushButton>("startUpload"); }
    QString closeText() const { return find<QPushButton>("uploadClose")->text(); }

    // The open trust sheet's widget of that name, or null.
    template <typename T = QAbstractButton>
    T *inSheet(const char *name) const
    {
        TrustSheet *sheet = view->trustSheet();
        return sheet ? sheet->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    }

    bool waitUntil(const std::function<bool()> &done) { return QTest::qWaitFor(done, 60000); }

    ArchiveManager archives{defaults.defaults(), invites};
    BetaGate gate{gateRecords, {kAdmin}, QStringLiteral("41"), clock};
    PhotoScanner scanner{PhotoScanner::Dependencies{
        .access = [] { return PictureLibrary::Authorization::authorized; },
        .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); },
    }};
    ConcertShow show;
    std::unique_ptr<UploadView> view;
};

TEST_F(UploadViewTest, TheTrustStatementNamesEveryUnconfirmedArchiveOnceForEachUser)
{
    open();
    // The own Drive off, both shared archives and the owned one on.
    find<QAbstractButton>("destination-personal")->click();
    for (const QUuid &id : {kOpenAirId, kMarketId, kMineId})
        view->findChild<QAbstractButton *>(QStringLiteral("destination-") + id.toString(QUuid::WithoutBraces))->click();
    settle();
    EXPECT_EQ(start()->text(), u"Upload 2 Items");
    ASSERT_TRUE(start()->isEnabled());

    start()->click();
    settle();
    ASSERT_TRUE(view->trustSheet());
    const QLabel *sentence = view->trustSheet()->findChild<QLabel *>(QStringLiteral("trustSentence"));
    ASSERT_TRUE(sentence);
    EXPECT_EQ(sentence->textFormat(), Qt::RichText);
    // Both shared archives, the owned one not; the names stay plain text.
    EXPECT_EQ(sentence->text(), QStringLiteral("I understand my images can't be un-sent, and I trust <b>") + isolatedText(QStringLiteral("Open Air"))
                                    + QStringLiteral(" and ") + isolatedText(QStringLiteral("&lt;a href=&quot;https://x.test&quot;&gt;Night&lt;/a&gt; Market"))
                                    + QStringLiteral("</b>."));
    EXPECT_FALSE(inSheet("trustAgree")->isEnabled());

    // Cancel stores nothing and sends nothing; the next press asks again, unticked.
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

    // Another account on this computer is asked for itself.
    find<QPushButton>("uploadClose")->click();
    runTask(auth->signOut());
    cloud->setOAuth(QJsonObject{{QStringLiteral("account"), bob}});
    ASSERT_TRUE(signIn());
    open(kOpenAirId);
    start()->click();
    settle();
    ASSERT_TRUE(view->trustSheet());
    EXPECT_TRUE(view->trustSheet()->findChild<QLabel *>(QStringLiteral("trustSentence"))->text().contains(
        QStringLiteral("<b>") + isolatedText(QStringLiteral("Open Air")) + QStringLiteral("</b>")));
}

TEST_F(UploadViewTest, TheCreditIsSavedFirstAndTheUploadStartsOnlyForTheSameSignedInUser)
{
    open(kMineId);
    auto *name = find<QLineEdit>("creditName");
    ASSERT_TRUE(name->isVisibleTo(view.get())) << "an archive destination shows the credit card";
    name->setText(QStringLiteral("Alice A."));
    Q_EMIT name->textEdited(name->text());
    EXPECT_EQ(text("creditLine"), u"📸 Credited as Alice A.");

    start()->click();
    EXPECT_TRUE(view->creditStore().saving());
    EXPECT_FALSE(start()->isEnabled()) << "no second start while the credit is saved";
    // The account changes while the save is on its way.
    runTask(auth->signOut());
    ASSERT_TRUE(waitUntil([&] { return view->errorMessage().has_value(); }));
    settle();
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("credit_profiles/uid_alice/name")), QJsonValue(QStringLiteral("Alice A.")));
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle) << "nothing goes out under another session";
    EXPECT_EQ(view->errorMessage(), UploadFormText::accountChangedError);
    EXPECT_TRUE(visible("signInCard"));
}

TEST_F(UploadViewTest, AFailedCreditSaveStartsNothing)
{
    open(kMineId);
    auto *name = find<QLineEdit>("creditName");
    name->setText(QStringLiteral("jane@example.com"));
    Q_EMIT name->textEdited(name->text());
    start()->click();
    settle();
    EXPECT_EQ(text("creditError"), CreditStore::emailRefusedText);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
}

TEST_F(UploadViewTest, ArchivesThatNoLongerResolveGiveAnErrorInsteadOfNothing)
{
    const QUuid gone = QUuid::createUuid();
    open(gone);
    EXPECT_EQ(text("destinationsNote"),
              u"Check all the places you want to send these photos — personal Drive, an archive, or both.");
    ASSERT_TRUE(start()->isEnabled()) << "the locked archive is still chosen";
    start()->click();
    settle();
    EXPECT_EQ(view->errorMessage(), UploadFormText::archivesGoneError);
    EXPECT_EQ(text("errorLine"), UploadFormText::archivesGoneError);
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
}

TEST_F(UploadViewTest, TheFormWaitsForTheArchiveListsToLoad)
{
    // Stored lists this large load on a worker thread.
    Archive big = joined(kMarketId, QStringLiteral("Night Market"), QStringLiteral("TAVR-MARK-0002"),
                         QStringLiteral("folderMarket"));
    big.festivalName = QString(ArchiveManager::backgroundLoadBytes, u'x');
    IsolatedDefaults stored;
    ArchiveManager writer{stored.defaults(), invites};
    writer.setJoinedArchives({big});
    writer.save();
    ArchiveManager loading{stored.defaults(), invites};
    ASSERT_FALSE(loading.isLoaded());

    view = std::make_unique<UploadView>(UploadScreenServices{*auth, *drive, loading, history, *manager, gate, database,
                                                             defaults.defaults(), clock},
                                        scanner, kMarketId);
    view->show();
    EXPECT_TRUE(visible("loadingCard"));
    EXPECT_FALSE(visible("uploadForm"));
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return loading.isLoaded();
    }));
    settle();
    EXPECT_TRUE(visible("uploadForm"));
    EXPECT_EQ(view->findChildren<DestinationRow *>().size(), 1) << "locked to the archive the lists now hold";
    EXPECT_EQ(view->findChildren<DestinationRow *>().value(0)->title(), u"Night Market");
}

TEST_F(UploadViewTest, OriginalQualityIsGrantedOnlyByAnAnswerThatSaysSo)
{
    struct Case {
        const char *name;
        std::optional<Fault> fault;
        bool listed;
        bool granted;
    };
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
        cloud->clearRequests();
        open();
        ASSERT_TRUE(waitUntil([&] { return !requestsOn(QStringLiteral("GET"), entry).isEmpty(); }));
        settle();
        ASSERT_TRUE(waitUntil([&] { return view->canUseOriginal() == c.granted; }));
        find<QPushButton>("qualityOriginal")->click();
        EXPECT_EQ(view->quality(), c.granted ? UploadQuality::original : UploadQuality::high);
        EXPECT_EQ(find<QPushButton>("qualityOriginal")->text(), c.granted ? u"Original" : u"Original 🔒");
        cloud->clearFaults();
    }
}

TEST_F(UploadViewTest, ThePanelsFollowTheUploadThroughItsPhases)
{
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/thankYouMessage"), QStringLiteral("Thanks!")}});
    TrustFlags(defaults.defaults()).markAgreed(kOpenAirId, QStringLiteral("uid-alice"));
    open(kOpenAirId);
    EXPECT_EQ(closeText(), u"Cancel");
    EXPECT_EQ(text("selectedCount"), u"2 items selected");
    EXPECT_EQ(text("signedInAs"), u"Signed in as alice@example.com");
    EXPECT_FALSE(visible("skipCard"));

    start()->click();
    settle();
    EXPECT_TRUE(visible("uploadProgress"));
    EXPECT_EQ(closeText(), u"Hide");
    EXPECT_EQ(text("progressStatus"), manager->status());
    ASSERT_TRUE(waitForEnd());
    settle();

    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
    EXPECT_TRUE(visible("uploadCompletion"));
    EXPECT_EQ(closeText(), u"Done");
    EXPECT_EQ(text("completionHeading"), QStringLiteral("Thank you for contributing to ") + isolatedText(QStringLiteral("Open Air")));
    EXPECT_EQ(text("uploadedLine"), u"2 photos uploaded");
    EXPECT_FALSE(visible("skippedLine"));
    EXPECT_EQ(text("stillWaiting"), u"That's 2 of the 2 photos and videos we found on this phone. Nothing left waiting.");
    EXPECT_EQ(find<QLabel>("destinationLabel")->text(), QStringLiteral("→ ") + isolatedText(QStringLiteral("Open Air")));
    EXPECT_FALSE(view->findChild<QPushButton *>(QStringLiteral("driveLink"))) << "a contributor gets no Drive link";
    // The owner's note arrives after the panel and shows below the counts.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return view->findChild<QWidget *>(QStringLiteral("thankYouNotes")) != nullptr;
    }));
    settle(); // a widget added to a shown layout shows on the next turn
    EXPECT_TRUE(visible("thankYouNotes"));

    // Done clears the manager; the next visit finds everything already sent.
    find<QPushButton>("uploadClose")->click();
    EXPECT_EQ(manager->phase().kind, Phase::Kind::idle);
    open(kOpenAirId);
    EXPECT_EQ(start()->text(), u"Upload 0 Items");
    EXPECT_FALSE(start()->isEnabled());
    EXPECT_EQ(text("statusLine"), u"Everything selected has already been uploaded to all chosen destinations!");
    EXPECT_EQ(text("alreadyUploaded"), u"✓  2 of 2 already uploaded to all selected destinations");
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
    EXPECT_EQ(text("failureLine"), u"Last upload failed: \"\u2068Open Air\u2069\": This archive is no longer accepting submissions.");
}

TEST_F(UploadViewTest, TheOwnDriveAloneAsksNoStatementAndNoCreditAndLinksToTheDrive)
{
    open(std::nullopt, true);
    EXPECT_FALSE(view->findChild<QWidget *>(QStringLiteral("creditChoiceCard")));
    start()->click();
    settle();
    EXPECT_FALSE(view->trustSheet());
    ASSERT_TRUE(waitForEnd());
    settle();
    ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
    EXPECT_EQ(text("completionHeading"), u"Upload Complete!");
    EXPECT_EQ(find<QPushButton>("driveLink")->text(), u"Open My Drive Folder");
}

} // namespace
