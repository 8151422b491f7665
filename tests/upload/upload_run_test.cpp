// Uploads run by the manager against the stand-in: how a run ends, the seat
// and ban decisions, the calls it makes, a sign-out under way and the owners'
// thank-you notes.
#include "upload_fixture.h"

#include "gates/gate_keys.h"
#include "invites/invite_error.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cmath>

namespace {
const QString kPassFunction = QStringLiteral("/functions/requestUploadPass");
// Compared word for word as failure text, as status and as the error sent to telemetry.
const QString kNotSignedIn = QStringLiteral("Not signed in to Google. Please sign in again.");

// Index 3 with "fan3_loomvale_test" gives "20240501_120003_fan3_loomvale_test". The index fills
// the seconds with two digits, which keeps the entries apart even if a contributor appears twice.
QString ledgerEntry(int index, const QString &contributorKey)
{
    return QStringLiteral("20240501_1200%1_").arg(index, 2, 10, QLatin1Char('0')) + contributorKey;
}

// A ledger at "manifest_ledger/folderOpen1" with one entry per key.
QJsonObject ledgerOf(const QStringList &keys)
{
    // One entry per key is enough to make somebody a contributor, since seats are taken by people
    // and not by files.
    QJsonObject entries;
    for (int i = 0; i < keys.size(); ++i)
        entries.insert(ledgerEntry(i, keys.at(i)), QJsonObject{{QStringLiteral("totalFiles"), 1}});
    return entries;
}

// Other people's keys, from fan0 up. Neither Alice nor Olga is among them, so tests add those two
// where they matter.
QStringList fans(int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys.append(QStringLiteral("fan%1_loomvale_test").arg(i));
    return keys;
}
} // namespace

// A suite name of its own over the shared fixture, with nothing added.
class UploadRunTest : public UploadFixture {};

// One manager goes through all the cases, so each run also starts from the failed state the
// previous one left. Every case fails, but in a different place: at the token, the invite, the ban
// check or the pass. The place decides whether the status line changes and whether telemetry hears
// of it.
TEST_F(UploadRunTest, EachEndingShowsItsTextAndReportsOnlyWhatItShould)
{
    // The seed holds no invite under this code, so looking up the archive's record is what fails.
    Destination gone = openAir();
    gone.label = QStringLiteral("Gone");
    gone.inviteCode = QStringLiteral("TAVR-GONE-0009");
    const QString banPath = QStringLiteral("archive_config/") + kOpenFolder + QStringLiteral("/banned/alice_example_com");

    struct Case {
        const char *name;
        QJsonObject seed;
        bool signedOut;
        Destination destination;
        QString text;
        QString status;
        // Without a value the case expects no record at all: a missing invite and a ban are
        // answers for the user, not failures to report.
        std::optional<QString> telemetryError; // "upload_failed" with this "error"
        std::optional<Fault> fault = std::nullopt;
    };
    const QString seatTaken = QStringLiteral("This archive has no free contributor seats. Ask the archive owner to "
                                             "request more \u2014 your photos aren't going anywhere.");
    // The labels stand between U+2068 and U+2069, invisible marks that isolate a name's writing
    // direction from the sentence around it. They are part of the expected text. In the banned
    // case the status stays at "Starting…", because the ban ends the run before any other status
    // is set.
    const Case cases[] = {
        {"no access token", {}, true, openAir(), kNotSignedIn, kNotSignedIn, kNotSignedIn},
        {"the invite is gone", {}, false, gone,
         QStringLiteral("\"\u2068Gone\u2069\": Invite code not found. Check the code and try again."),
         QStringLiteral("\"\u2068Gone\u2069\": Invite code not found. Check the code and try again."), std::nullopt},
        {"banned", {{banPath, true}}, false, openAir(),
         QStringLiteral("\"\u2068Open Air\u2069\" isn't accepting your uploads. Contact the archive owner."),
         QStringLiteral("Starting\u2026"), std::nullopt},
        {"the upload call is refused", {{QStringLiteral("invites/TAVR-OPEN-0001/submissionsPaused"), true}}, false,
         openAir(), QStringLiteral("\"\u2068Open Air\u2069\": This archive is no longer accepting submissions."),
         QStringLiteral("\"\u2068Open Air\u2069\": This archive is no longer accepting submissions."),
         QStringLiteral("This archive is no longer accepting submissions.")},
        // The last seat went to someone else between the check and the pass.
        {"the backend finds the seats full", {}, false, openAir(), QStringLiteral("\"\u2068Open Air\u2069\": ") + seatTaken,
         QStringLiteral("\"\u2068Open Air\u2069\": ") + seatTaken, seatTaken,
         Fault::reply(kPassFunction, 403, QStringLiteral(R"({"error": "seats_full"})"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedWith(c.seed);
        if (c.fault)
            cloud->injectFault(*c.fault);
        if (c.signedOut) {
            // The signed-out case comes first, so the case after it has to sign in again before it
            // can get past the token.
            runTask(auth->signOut());
        } else if (!auth->isSignedIn()) {
            ASSERT_TRUE(signIn());
        }
        history.setUploadedSet({});
        // Cleared after the sign-in and just before the run, so the telemetry read below belongs
        // to this case alone.
        cloud->clearRequests();
        // Another holder (a scan) keeps the machine awake through the run.
        UIApplication &application = UIApplication::shared();
        // The holds must be counted: if the run's end simply switched the wake lock off, the check
        // further down would find this one gone as well.
        const UIBackgroundTaskIdentifier scan = application.beginBackgroundTask();

        const ConcertShow show = event(QStringLiteral("Open Air"), 1);
        ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), show)}, {c.destination}));

        EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::failed, c.text}));
        EXPECT_EQ(manager->status(), c.status);
        EXPECT_EQ(manager->uploadedCount(), 0);
        EXPECT_TRUE(history.uploadedSet().isEmpty());
        QStringList expected;
        if (c.telemetryError)
            expected.append(QStringLiteral("upload_failed"));
        // For the silent cases the expected size is 0 and the wait ends with the marker, so a
        // record sent before it has had its chance to show up.
        const QList<QJsonObject> records = telemetryRecords(expected.size());
        EXPECT_EQ(actions(records), expected);
        // The comparison above doesn't stop the test, so the list may be empty here and first()
        // must be guarded.
        if (c.telemetryError && !records.isEmpty()) {
            EXPECT_EQ(records.first()[QStringLiteral("m_error")].toString(), *c.telemetryError);
        }
        EXPECT_TRUE(application.isKeepingAwake()) << "the run released only its own hold";
        application.endBackgroundTask(scan);
        // With the scan's hold returned nothing may remain, which would reveal a hold the run had
        // kept.
        EXPECT_FALSE(application.isKeepingAwake());
    }
}

// Follows one complete run from start to thank-you note. Two events times two destinations make
// four calls, and status, progress, history and telemetry each count them in their own way: calls
// for the first two, item and destination pairs for history, items for telemetry.
TEST_F(UploadRunTest, TwoEventsToTwoDestinationsMakeFourCallsInQuarters)
{
    // The blanks and the line break around the message are there to be trimmed; the note at the
    // end must come without them.
    seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/thankYouMessage"), QStringLiteral("  Thanks for coming!\n")},
              {QStringLiteral("invites/TAVR-OPEN-0001/category"), QStringLiteral("music")}});
    const ConcertShow first = event(QStringLiteral("Night One"), 1);
    const ConcertShow second = event(QStringLiteral("Night Two"), 2);
    const MatchedPhoto photo = item(QStringLiteral("a.jpg"), first);
    const MatchedPhoto video = item(QStringLiteral("b.mov"), second, true);
    QList<double> progress;
    QStringList statuses;
    // Values are noted as each signal is emitted, so steps that are gone again by the end of the
    // run can still be checked.
    QObject::connect(manager.get(), &UploadManager::progressChanged, [&] { progress.append(manager->progress()); });
    QObject::connect(manager.get(), &UploadManager::statusChanged, [&] { statuses.append(manager->status()); });

    ASSERT_TRUE(upload({photo, video}, {Destination::personal(), openAir()}));

    ASSERT_EQ(manager->phase(), Phase{Phase::Kind::complete});
    EXPECT_EQ(manager->status(), u"Complete");
    EXPECT_EQ(manager->uploadedPhotos(), 1);
    EXPECT_EQ(manager->uploadedVideos(), 1);
    // Four calls were made, but an item that reached both destinations is still one item.
    EXPECT_EQ(manager->uploadedCount(), 2) << "each item counts once";
    EXPECT_EQ(manager->contributedArchiveName(), QStringLiteral("Open Air"));
    // Each event leaves this computer once, to My Drive; the archive gets it through a pass.
    EXPECT_EQ(requestsOn(QStringLiteral("POST"), kPassFunction).size(), 2);
    // History keeps one entry for each pair of item and destination, here 2 times 2. My Drive goes
    // by the key "personal", an archive by its own key.
    const QSet<QString> recorded{
        UploadHistory::uploadEntry(photo, QStringLiteral("personal")),
        UploadHistory::uploadEntry(video, QStringLiteral("personal")),
        UploadHistory::uploadEntry(photo, openAir().key),
        UploadHistory::uploadEntry(video, openAir().key),
    };
    EXPECT_EQ(history.uploadedSet(), recorded);
    // Each value must be a whole number of quarters: 0.5 times 4 is 2 and leaves nothing, while
    // 0.3 times 4 is 1.2 and would leave 0.2.
    for (double value : progress)
        EXPECT_DOUBLE_EQ(std::fmod(value * 4, 1.0), 0.0) << value;
    // Quarters are exact in binary, so contains() can compare the doubles directly.
    for (double quarter : {0.25, 0.5, 0.75, 1.0})
        EXPECT_TRUE(progress.contains(quarter)) << quarter;
    // The counts run over the whole send, not over each event's batch.
    EXPECT_EQ(statuses.filter(QStringLiteral(" of 4...")),
              (QStringList{QStringLiteral("\u2192 My Drive: Uploading 1 of 4..."),
                           QStringLiteral("\u2192 Open Air: Uploading 2 of 4..."),
                           QStringLiteral("\u2192 My Drive: Uploading 3 of 4..."),
                           QStringLiteral("\u2192 Open Air: Uploading 4 of 4...")}));
    EXPECT_FALSE(UIApplication::shared().isKeepingAwake());

    const QList<QJsonObject> records = telemetryRecords(1);
    // Fatal, because the next lines take the first record. A completed run must send this one
    // event and nothing else.
    ASSERT_EQ(actions(records), QStringList{QStringLiteral("upload_complete")});
    // Numbers travel as text, and the labels are joined with a bar in the order of the
    // destinations.
    EXPECT_EQ(records.first()[QStringLiteral("m_items")], QStringLiteral("2"));
    EXPECT_EQ(records.first()[QStringLiteral("m_destinations")], QStringLiteral("My Drive|Open Air"));

    // The notes are fetched apart from the run and may arrive after it is complete, so they need a
    // wait of their own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->thankYouNotes().isEmpty(); }, 10000));
    const UploadManager::ThankYouNote note = manager->thankYouNotes().constFirst();
    EXPECT_EQ(note.archiveLabel, u"Open Air");
    EXPECT_EQ(note.category, QStringLiteral("music")) << "the archive's category, as the cloud has it";
    EXPECT_EQ(note.message, u"Thanks for coming!");
}

TEST_F(UploadRunTest, SeatsAndBansDecideBeforeAnythingIsSentAndTheStandInAgrees)
{
    const QString ledgerPath = QStringLiteral("manifest_ledger/") + kOpenFolder;
    const QString alice = QStringLiteral("alice_example_com");
    const QString olga = QStringLiteral("olga_loomvale_test");
    const QString banPath = QStringLiteral("archive_config/") + kOpenFolder + QStringLiteral("/banned/alice_example_com");
    // Alice's own archive keeps its files in a folder of her own Drive.
    const QString aliceFolder = QStringLiteral("folderAlice1");
    const QString seatsText = QStringLiteral(
        "\"\u2068Open Air\u2069\" has reached its 10 contributor seats. Ask the archive owner to request more \u2014 your photos "
        "aren't going anywhere.");
    struct Case {
        const char *name;
        QJsonObject seed;
        bool aliceOwns;
        std::optional<QString> refusal;
    };
    // The limit is 10 seats. Nine others leave one for Alice and ten leave none. Olga's entry as
    // the tenth changes nothing, since an owner takes no seat, and Alice's own entry lets her in
    // although ten others are there. A limit of 3 under the owner's subscription goes before the
    // 10, in the decision and in the text. In the last case Alice owns the archive, so neither the
    // ban nor the twelve contributors stop her.
    const Case cases[] = {
        {"a free seat", {{ledgerPath, ledgerOf(fans(9))}}, false, std::nullopt},
        {"every seat taken", {{ledgerPath, ledgerOf(fans(10))}}, false, seatsText},
        {"the owner holds no seat", {{ledgerPath, ledgerOf(fans(9) << olga)}}, false, std::nullopt},
        {"already a contributor", {{ledgerPath, ledgerOf(fans(10) << alice)}}, false, std::nullopt},
        {"the owner's seat limit first",
         {{ledgerPath, ledgerOf(fans(3))}, {QStringLiteral("subscriptions/olga_loomvale_test/seats"), 3}},
         false,
         QStringLiteral("\"\u2068Open Air\u2069\" has reached its 3 contributor seats. Ask the archive owner to request more "
                        "\u2014 your photos aren't going anywhere.")},
        {"banned", {{banPath, true}}, false,
         QStringLiteral("\"\u2068Open Air\u2069\" isn't accepting your uploads. Contact the archive owner.")},
        {"the owner is never refused",
         {{QStringLiteral("archive_config/") + aliceFolder + QStringLiteral("/banned/alice_example_com"), true},
          {QStringLiteral("manifest_ledger/") + aliceFolder, ledgerOf(fans(12))}},
         true, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject seed = c.seed;
        // Ownership has to agree in several places: the invite's owner and folder, the backend's
        // note that Alice has connected Drive, and the destination's own fields below. Changing
        // one of them alone would describe an archive that belongs to two people.
        if (c.aliceOwns) {
            seed.insert(QStringLiteral("invites/TAVR-OPEN-0001/ownerEmail"), kAlice);
            seed.insert(QStringLiteral("invites/TAVR-OPEN-0001/driveFolderId"), aliceFolder);
            seed.insert(QStringLiteral("backend/owners/alice_example_com/drive"), true);
        }
        seedWith(seed);
        cloud->clearRequests();
        Destination destination = openAir();
        destination.isOwner = c.aliceOwns;
        destination.ownerEmail = c.aliceOwns ? kAlice : destination.ownerEmail;
        destination.archiveFolderId = c.aliceOwns ? aliceFolder : destination.archiveFolderId;

        ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1))}, {destination}));

        // The phase alone wouldn't show when the refusal came. That no pass was requested shows it
        // was decided on this side.
        if (c.refusal) {
            EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::failed, *c.refusal}));
            EXPECT_TRUE(requestsOn(QStringLiteral("POST"), kPassFunction).isEmpty());
        } else {
            // The stand-in's own check at the pass let the item through as well.
            EXPECT_EQ(manager->phase(), Phase{Phase::Kind::complete}) << manager->phase().failureText.toStdString();
            EXPECT_EQ(requestsOn(QStringLiteral("POST"), kPassFunction).size(), 1);
            // An owner's own archive is named apart from the ones to thank.
            const std::optional<QString> name = QStringLiteral("Open Air");
            // Just one of the two names is set. Alice isn't thanked for contributing to her own
            // archive, so its name moves from the first to the second.
            EXPECT_EQ(manager->contributedArchiveName(), c.aliceOwns ? std::nullopt : name);
            EXPECT_EQ(manager->ownArchiveName(), c.aliceOwns ? name : std::nullopt);
        }
    }
}

// A token that disappears during a run is treated differently from one missing at the start: the
// user reads the same text, but here no "upload_failed" is sent. Two events and two destinations
// make sure there is work left when the sign-out comes.
TEST_F(UploadRunTest, ASignOutUnderWayEndsTheRunWithoutRecordingAnything)
{
    const ConcertShow first = event(QStringLiteral("Night One"), 1);
    const ConcertShow second = event(QStringLiteral("Night Two"), 2);
    manager->startUpload({item(QStringLiteral("a.jpg"), first), item(QStringLiteral("b.jpg"), second)},
                         {Destination::personal(), openAir()}, 0, kAlice, UploadQuality::original);
    // startUpload() returns while the run is still going, so the sign-out that follows really
    // falls in the middle of it.
    ASSERT_EQ(manager->phase(), Phase{Phase::Kind::uploading});
    // The run now waits on the network; the user signs out meanwhile.
    runTask(auth->signOut());
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::failed, kNotSignedIn}));
    EXPECT_EQ(manager->status(), kNotSignedIn);
    EXPECT_TRUE(history.uploadedSet().isEmpty());
    // Zero records are expected, so only the marker is waited for.
    EXPECT_TRUE(actions(telemetryRecords()).isEmpty());
    EXPECT_TRUE(manager->thankYouNotes().isEmpty());
    EXPECT_FALSE(UIApplication::shared().isKeepingAwake());
}

// The plan ties each event to one archive by the destination's key, so no event goes to both. The
// items are listed with Harbour's first while the destinations start with Open Air, which lets the
// test tell one order from the other.
TEST_F(UploadRunTest, AMultiRaceUploadSendsEachEventToItsArchiveAndSkipsUnplannedOnes)
{
    const QString harbourCode = QStringLiteral("TAVR-HARB-0002");
    // A whole second invite put in at its path; Open Air's record stays beside it.
    seedWith({{QStringLiteral("invites/") + harbourCode,
               invite(harbourCode, QStringLiteral("Harbour Nights"), QStringLiteral("folderHarb2"))}});
    Destination harbour = openAir();
    harbour.key = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000002");
    harbour.label = QStringLiteral("Harbour Nights");
    harbour.archiveFolderId = QStringLiteral("folderHarb2");
    harbour.inviteCode = harbourCode;

    const ConcertShow toHarbour = event(QStringLiteral("Harbour Race"), 1);
    const ConcertShow toOpen = event(QStringLiteral("Open Race"), 2);
    const ConcertShow unplanned = event(QStringLiteral("Fun Run"), 3);
    const MatchedPhoto a = item(QStringLiteral("a.jpg"), toHarbour);
    const MatchedPhoto b = item(QStringLiteral("b.jpg"), toOpen);
    const MatchedPhoto c = item(QStringLiteral("c.jpg"), unplanned);
    // The third event is left out on purpose. It gets no archive, and its item must not appear in
    // the count or in the history.
    const UploadManager::ArchiveKeyForEvent plan{{toHarbour.id, harbour.key}, {toOpen.id, openAir().key}};
    QStringList statuses;
    QObject::connect(manager.get(), &UploadManager::statusChanged, [&] { statuses.append(manager->status()); });

    ASSERT_TRUE(upload({a, b, c}, {openAir(), harbour}, plan));

    ASSERT_EQ(manager->phase(), Phase{Phase::Kind::complete});
    EXPECT_TRUE(manager->isMultiRace());
    EXPECT_EQ(manager->uploadedCount(), 2) << "the unplanned event is neither sent nor counted";
    // One entry per item here, not one per destination as in an ordinary upload to two places.
    EXPECT_EQ(history.uploadedSet(), (QSet<QString>{UploadHistory::uploadEntry(a, harbour.key),
                                                    UploadHistory::uploadEntry(b, openAir().key)}));
    EXPECT_EQ(manager->contributedArchiveName(), QStringLiteral("Open Air and Harbour Nights"));
    // The two pairs of numbers count different things: the one in brackets is the archive's place
    // among the destinations, the other the upload's place in the whole send.
    EXPECT_TRUE(statuses.contains(QStringLiteral("Sending to Open Air (1 of 2): Uploading 1 of 2...")));
    EXPECT_TRUE(statuses.contains(QStringLiteral("Sending to Harbour Nights (2 of 2): Uploading 2 of 2...")));
    // Groups go in the order of their archives: Open Air's event first.
    const QJsonArray passes = requestsOn(QStringLiteral("POST"), kPassFunction);
    ASSERT_EQ(passes.size(), 2);
    // The body is searched as text, so the check on the first request doesn't depend on which
    // field carries the code. Fatal size check above: at(0) needs an entry.
    EXPECT_TRUE(QJsonDocument(passes.at(0)[QStringLiteral("body")].toObject()).toJson().contains(kOpenCode.toUtf8()));
}

// A note is fetched after its run has completed, so its answer can arrive when the manager has
// moved on. The test holds back the first run's answer, then resets the manager or runs another
// upload, and checks that the old note is dropped.
TEST_F(UploadRunTest, ThankYouNotesOfAnEarlierRunNeverLandLater)
{
    const QString harbourCode = QStringLiteral("TAVR-HARB-0002");
    QJsonObject harbourInvite = invite(harbourCode, QStringLiteral("Harbour Nights"), QStringLiteral("folderHarb2"));
    harbourInvite.insert(QStringLiteral("thankYouMessage"), QStringLiteral("From the harbour"));
    Destination harbour = openAir();
    harbour.key = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000002");
    harbour.label = QStringLiteral("Harbour Nights");
    harbour.archiveFolderId = QStringLiteral("folderHarb2");
    harbour.inviteCode = harbourCode;
    // The database's REST address for this single field. The delay therefore touches only Open
    // Air's note, not the look-up of its invite or Harbour's note.
    const QString openNotePath = QStringLiteral("/invites/TAVR-OPEN-0001/thankYouMessage.json");

    struct Case {
        const char *name;
        bool newRun; // otherwise the manager is reset
    };
    for (const Case &c : {Case{"reset", false}, Case{"a new run", true}}) {
        SCOPED_TRACE(c.name);
        seedWith({{QStringLiteral("invites/TAVR-OPEN-0001/thankYouMessage"), QStringLiteral("From the open air")},
                  {QStringLiteral("invites/") + harbourCode, harbourInvite}});
        // 400 ms is meant to keep the first run's note on its way while the manager is reset or
        // started again.
        Fault slowNote;
        slowNote.pathPattern = openNotePath;
        slowNote.action = Fault::Action::Delay;
        slowNote.delayMs = 400;
        cloud->injectFault(slowNote);

        ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), event(QStringLiteral("Open Air"), 1))}, {openAir()}));
        ASSERT_EQ(manager->phase(), Phase{Phase::Kind::complete});
        if (c.newRun) {
            ASSERT_TRUE(upload({item(QStringLiteral("b.jpg"), event(QStringLiteral("Harbour"), 2))}, {harbour}));
            // Waits for the second run's own note, so that the final list can show both that it
            // arrived and that the earlier one didn't join it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->thankYouNotes().isEmpty(); }, 10000));
        } else {
            manager->reset();
        }
        // The earlier run's note is read; one more read after it has been answered.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !requestsOn(QStringLiteral("GET"), openNotePath).isEmpty(); }, 10000));
        // The answer itself isn't used. Waiting for it turns the event loop a while longer, which
        // gives the held-back note its chance to land if the manager would let it.
        runTask(invites.thankYouMessage(kOpenCode));

        QStringList messages;
        for (const UploadManager::ThankYouNote &note : manager->thankYouNotes())
            messages.append(note.message);
        // After a reset the list must be empty; after a new run it holds the harbour's message
        // alone.
        EXPECT_EQ(messages, c.newRun ? QStringList{QStringLiteral("From the harbour")} : QStringList{});
        // Leaves the manager empty for the next case, whose wait for a note would otherwise be met
        // by this one's.
        manager->reset();
    }
}

// One unreadable file must not fail the run: the other two are sent, and the missing one is
// reported by name.
TEST_F(UploadRunTest, AFileThatCantBeReadIsPassedOverAndNamedAtCompletion)
{
    const ConcertShow show = event(QStringLiteral("Open Air"), 1);
    const MatchedPhoto gone = item(QStringLiteral("gone.jpg"), show);
    // Removed after the item was built, as if the file had vanished between choosing and sending.
    // The item still carries its path.
    QFile::remove(gone.file->path);
    ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), show), gone, item(QStringLiteral("b.mov"), show, true)},
                       {openAir()}));
    // Complete, with an empty failure text: the missing file is told through unreadableFiles()
    // alone.
    EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::complete, {}}));
    EXPECT_EQ(manager->uploadedCount(), 2);
    EXPECT_EQ(manager->uploadedPhotos(), 1);
    EXPECT_EQ(manager->uploadedVideos(), 1);
    EXPECT_EQ(manager->unreadableFiles(), QStringList{QStringLiteral("gone.jpg")});
    const QString key = openAir().key;
    // An entry is "file:", the hash, "::" and the destination's key; the fixture uses the file's
    // name as the hash. The missing file has no entry, so history doesn't claim it was sent.
    EXPECT_EQ(history.uploadedSet(),
              (QSet<QString>{QStringLiteral("file:a.jpg::") + key, QStringLiteral("file:b.mov::") + key}));
}

// Seven items go in, six of them with the same hash. One of the six and the other file are sent,
// which makes 2 uploaded and 5 identical, and the two numbers add up to the seven chosen.
TEST_F(UploadRunTest, IdenticalFilesUnderOtherNamesAreSentOnceAndCountedAtCompletion)
{
    const ConcertShow show = event(QStringLiteral("Open Air"), 1);
    QList<MatchedPhoto> items;
    for (int i = 1; i <= 6; ++i) {
        items.append(item(QStringLiteral("copy%1.jpg").arg(i), show));
        // Set after item() has filled in the name as the hash. It is this value, not the name or
        // the item's id, that makes the six alike.
        items.last().file->sha256 = QStringLiteral("a1b2"); // the same bytes under six names
    }
    items.append(item(QStringLiteral("other.jpg"), show));
    ASSERT_TRUE(upload(items, {openAir()}));
    EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::complete, {}}));
    EXPECT_EQ(manager->uploadedCount(), 2);
    EXPECT_EQ(manager->identicalCount(), 5);
    const QString key = openAir().key;
    // The six copies share one history entry, because the entry is made from the hash.
    EXPECT_EQ(history.uploadedSet(),
              (QSet<QString>{QStringLiteral("file:a1b2::") + key, QStringLiteral("file:other.jpg::") + key}));
    const QJsonArray confirmations = requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/confirmUpload"));
    // The confirmation goes out once for the batch and lists what was really sent, so the copies
    // left out must not appear in its manifest.
    ASSERT_EQ(confirmations.size(), 1);
    const QJsonArray records = confirmations.first()[u"body"][u"manifest"][u"files"].toArray();
    ASSERT_EQ(records.size(), 2);
    // Only the ending is checked, so the test doesn't fix which of the copies, or which order, the
    // manifest uses.
    EXPECT_TRUE(records.at(0)[u"fileName"].toString().endsWith(u".jpg"));
    manager->reset();
    EXPECT_EQ(manager->identicalCount(), 0);
}

// Last in the suite: the stand-in still sleeps on the delayed request when it ends.
TEST_F(UploadRunTest, AStoppedRunRecordsAndConfirmsWhatArrivedAndSaysSo)
{
    // Two of the three passes are answered only after a long wait, so the
    // stop finds them under way once the third has arrived.
    Fault slowPass;
    slowPass.pathPattern = kPassFunction;
    slowPass.action = Fault::Action::Delay;
    slowPass.delayMs = 15000; // far beyond the test; the stand-in is killed at the suite's end
    // Only the first two requests are held back; the third is answered at once and its file can
    // arrive.
    slowPass.remaining = 2;
    cloud->injectFault(slowPass);
    // Drive keeps the files of earlier tests, so the test compares ids before and after instead of
    // counting files.
    const auto driveIds = [] {
        QSet<QString> ids;
        for (const QJsonValue &file : cloud->driveFiles())
            ids.insert(file[u"id"].toString());
        return ids;
    };
    const QSet<QString> before = driveIds();
    const ConcertShow show = event(QStringLiteral("Open Air"), 1);
    manager->startUpload({item(QStringLiteral("a.jpg"), show), item(QStringLiteral("b.jpg"), show),
                          item(QStringLiteral("c.jpg"), show)},
                         {openAir()}, 0, kAlice, UploadQuality::original);
    // The first history entry is the signal that one file is in. Stopping before it could leave
    // nothing to confirm.
    ASSERT_TRUE(QTest::qWaitFor([this] { return history.uploadedSet().size() == 1; }, 20000))
        << "each item is recorded as it arrives";
    manager->stopUpload();
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(manager->phase(),
              (Phase{Phase::Kind::failed, QStringLiteral("The upload was stopped. What arrived is kept and recorded, "
                                                         "so sending again sends only the rest.")}));
    // Still one: the stop neither removes the entry of the file that arrived nor adds entries for
    // the two under way.
    EXPECT_EQ(history.uploadedSet().size(), 1);
    const QStringList sent = (driveIds() - before).values();
    // If a file reached Drive without being recorded, sending again would put it there twice.
    ASSERT_EQ(sent.size(), 1) << "Drive holds only what was recorded";
    const QJsonArray confirmations = requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/confirmUpload"));
    ASSERT_EQ(confirmations.size(), 1);
    const QJsonArray records = confirmations.first()[u"body"][u"manifest"][u"files"].toArray();
    ASSERT_EQ(records.size(), 1);
    // The owner is told of the very file that is in Drive, not just of the right number of files.
    EXPECT_EQ(records.first()[u"driveFileId"].toString(), sent.first());
    EXPECT_FALSE(UIApplication::shared().isKeepingAwake());
}

// A kill can't be staged inside the test, so its traces are: the journal is copied while the run
// is under way, the run is ended normally, and the copy is put back. A fresh batch must then
// confirm the files from the journal alone, and do so only once.
TEST_F(UploadRunTest, WhatAKilledRunLeftIsConfirmedAtTheNextStartOnce)
{
    // The first pass is answered only after a long wait, so the run is under
    // way with the other two files in Drive.
    Fault slowPass;
    slowPass.pathPattern = kPassFunction;
    slowPass.action = Fault::Action::Delay;
    slowPass.delayMs = 15000; // far beyond the test; the stand-in is killed at the suite's end
    // One pass is held back, so two of the three files arrive while the batch stays open.
    slowPass.remaining = 1;
    cloud->injectFault(slowPass);
    const QString uid = auth->userId().value();
    // The journal is kept per user, and the same id has to be given again when its arrivals are
    // confirmed.
    const QString journal = arrivals.filePath(uid);
    // The photos in Drive; earlier tests of the suite left theirs.
    const auto photoIds = [] {
        QSet<QString> ids;
        for (const QJsonValue &file : cloud->driveFiles()) {
            // Drive may hold other files than photos, and only the photos are compared with the
            // confirmation.
            if (file[u"name"].toString().endsWith(u".jpg"))
                ids.insert(file[u"id"].toString());
        }
        return ids;
    };
    const QSet<QString> before = photoIds();
    const ConcertShow show = event(QStringLiteral("Open Air"), 1);
    manager->startUpload({item(QStringLiteral("a.jpg"), show), item(QStringLiteral("b.jpg"), show),
                          item(QStringLiteral("c.jpg"), show)},
                         {openAir()}, 0, kAlice, UploadQuality::original);
    ASSERT_TRUE(QTest::qWaitFor([this] { return history.uploadedSet().size() == 2; }, 20000));
    // What a kill now leaves on disk: the run never reaches its batch's end.
    const QByteArray killed = contentOf(journal);
    ASSERT_FALSE(killed.isEmpty());
    // Only the file's owner may read and write it. Qt reports the rights of the owner and of the
    // current user separately, and here they are the same person, so both pairs are expected and
    // nothing for group or others.
    EXPECT_EQ(QFileInfo(journal).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    manager->stopUpload();
    ASSERT_TRUE(waitForEnd());
    EXPECT_FALSE(QFileInfo::exists(journal)) << "a batch that told its owner leaves nothing behind";
    const QSet<QString> arrived = photoIds() - before;
    ASSERT_EQ(arrived.size(), 2);

    // The next start, after the kill: a journal as the killed run left it.
    QFile restored(journal);
    // WriteOnly creates the file anew, since the stop has just removed it.
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write(killed);
    // Closing writes out what is buffered; the journal opened below must find all the bytes.
    restored.close();
    // Puts the second confirmation at a later time than the stopped run's, so the two can be told
    // apart in the ledger.
    clock.advance(60);
    cloud->clearRequests();
    // A new journal and a new batch over the same folder know nothing from memory, just as after a
    // program start. What they find must come from the file.
    const auto startAgain = [&] {
        ArrivalJournal journalAtStart(dataDir.path());
        UploadBatch batchAtStart(*drive, database, clock, *temp, journalAtStart);
        return runTask(batchAtStart.confirmArrivals(uid, [] { return true; }));
    };
    // The result is 1 although two files arrived: both belong to one batch and go out in a single
    // confirmation.
    EXPECT_EQ(startAgain(), 1);
    const QJsonArray confirmations = requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/confirmUpload"));
    ASSERT_EQ(confirmations.size(), 1);
    QSet<QString> confirmed;
    for (const QJsonValue &record : confirmations.first()[u"body"][u"manifest"][u"files"].toArray())
        confirmed.insert(record[u"driveFileId"].toString());
    // Compared as sets, since the order of the records in the manifest doesn't matter.
    EXPECT_EQ(confirmed, arrived);
    const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/folderOpen1")).toObject();
    EXPECT_EQ(ledger.size(), 2) << "the stopped run's entry and the one confirmed at the start";
    // Gone once the confirmation went through, which is what makes the second start below find
    // nothing.
    EXPECT_FALSE(QFileInfo::exists(journal));

    // A second start finds nothing left to confirm.
    EXPECT_EQ(startAgain(), 0);
    // The log wasn't cleared in between, so still one request means the second start sent none.
    EXPECT_EQ(requestsOn(QStringLiteral("POST"), QStringLiteral("/functions/confirmUpload")).size(), 1);
}

// The destination handed over by the screen may be out of date, so the run looks up the archive's
// record first. Its folder replaces the stored one, its state can end the run, and a failed
// look-up falls back on what the destination carries.
TEST_F(UploadRunTest, TheArchiveRecordDecidesWhereTheFilesGoBeforeAnythingIsSent)
{
    const QString openRecord = QStringLiteral("invites/") + kOpenCode;
    const QString notSetUp = QStringLiteral("\"\u2068Open Air\u2069\" isn't set up for uploads yet. Its owner still "
                                            "needs to finish setting it up.");
    Destination withoutFolder = openAir();
    // With no folder of its own, this destination depends wholly on the look-up. When that fails
    // too, there is nowhere to send the files.
    withoutFolder.archiveFolderId = QString();
    Destination direct = openAir();
    direct.privateUploads = false;

    struct Case {
        const char *name;
        QJsonObject seed;
        std::optional<Fault> fault;
        Destination destination;
        std::optional<QString> failure; // the run's text; none: it completes
        // Most cases end in the seeded folder, so only the moved archive has to name another.
        QString folder = kOpenFolder;   // where the files went
    };
    // Fails the read of the invite's record and nothing else; the pass is requested under another
    // path and still works.
    const Fault lookupFails = Fault::reply(QStringLiteral("/invites/") + kOpenCode + QStringLiteral(".json"), 503);
    // Private uploads end up on if either side says so: a stored false with a true record gives
    // true, and so does a stored true with a false record. An empty folder in the record counts as
    // not set up even though the destination still has one stored.
    const Case cases[] = {
        {"a failed look-up keeps the stored folder", {}, lookupFails, openAir(), std::nullopt},
        {"a failed look-up without a stored folder stops", {}, lookupFails, withoutFolder, notSetUp},
        {"the record's folder replaces the stored one", {{openRecord + QStringLiteral("/driveFolderId"), "folderMoved"}},
         std::nullopt, openAir(), std::nullopt, QStringLiteral("folderMoved")},
        {"an archive still being set up",
         {{openRecord + QStringLiteral("/driveFolderId"), ""}, {openRecord + QStringLiteral("/provisioned"), true}},
         std::nullopt, openAir(), notSetUp},
        {"a retired archive", {{openRecord + QStringLiteral("/status"), "retired"}}, std::nullopt, openAir(),
         QStringLiteral("\"\u2068Open Air\u2069\": ") + InviteError(InviteError::Code::archiveRetired).description()},
        {"a lapsed archive", {{openRecord + QStringLiteral("/status"), "lapsed"}}, std::nullopt, openAir(),
         QStringLiteral("\"\u2068Open Air\u2069\": ") + InviteError(InviteError::Code::archiveLapsed).description()},
        // The screen's copy predates the owner's switch to uploads through passes.
        {"private uploads the record turned on", {}, std::nullopt, direct, std::nullopt},
        {"a record that doesn't say so leaves private uploads on",
         {{openRecord + QStringLiteral("/privateUploads"), false}}, std::nullopt, openAir(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seedWith(c.seed);
        if (c.fault)
            cloud->injectFault(*c.fault);
        history.setUploadedSet({});
        cloud->clearRequests();

        const ConcertShow show = event(QStringLiteral("Open Air"), 1);
        ASSERT_TRUE(upload({item(QStringLiteral("a.jpg"), show)}, {c.destination}));

        // These runs must end before a pass is requested, so a wrong or closed archive never gets
        // a file.
        if (c.failure) {
            EXPECT_EQ(manager->phase(), (Phase{Phase::Kind::failed, *c.failure}));
            EXPECT_TRUE(requestsOn(QStringLiteral("POST"), kPassFunction).isEmpty());
            continue;
        }
        ASSERT_EQ(manager->phase().kind, Phase::Kind::complete) << manager->phase().failureText.toStdString();
        ASSERT_EQ(manager->destinations().size(), 1);
        // Read back from the manager and not from the case, because the run updates its own copy
        // of the destination with what the record said.
        EXPECT_EQ(manager->destinations().first().archiveFolderId, c.folder);
        EXPECT_TRUE(manager->destinations().first().privateUploads);
        // Every case that completes sends through the backend's pass.
        EXPECT_EQ(requestsOn(QStringLiteral("POST"), kPassFunction).size(), 1);
    }
}
