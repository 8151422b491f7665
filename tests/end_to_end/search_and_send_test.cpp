// The program's main job through the window, against the stand-in cloud with
// its demo seed: sign in, open the demo archive in the search hub, pick an
// event, add a folder of photos with known capture times and places, search,
// send the matches into the archive, and find them in the archive's Drive
// folder, the confirmation ledger and the upload history; a second search of
// the same folder finds them already sent.
#include "../app/root_fixture.h"

#include "account/credit_store.h"
#include "app/mac_shell.h"
#include "app/main_window.h"
#include "kit/others_text.h"
#include "kit/year_grouped_list.h"
#include "kit/year_grouped_model.h"
#include "screens/archive_search/mac_archive_controller.h"
#include "screens/archive_search/mac_archive_view.h"
#include "platform/picture_library.h"
#include "platform/user_defaults.h"
#include "search/mac_photo_search.h"
#include "send/upload_manager.h"
#include "send/upload_selection.h"
#include "support/media_fixtures.h"
#include "window_steps.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace WindowSteps;

// Prospect Park, where the demo archive's "Opening Night" took place on 7 June 2024.
constexpr double parkLat = 40.6602;
constexpr double parkLon = -73.969;
const QString archiveFolder = QStringLiteral("demo-archive-folder");
const QString demoUid = QStringLiteral("100000000000000000001");

// A set as sorted lines, so a failure shows which texts differ.
std::string listed(const QSet<QString> &texts)
{
    QStringList lines(texts.cbegin(), texts.cend());
    lines.sort();
    return lines.join(u'\n').toStdString();
}

// The stand-in's demo seed, with the demo owner also on the allow-list that
// grants original quality, so the bytes sent are the files' own.
QJsonObject demoDatabase()
{
    QFile file(QStringLiteral(LOOMVALE_DEMO_SEED));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject database = json(file.readAll())[u"database"].toObject();
    QJsonObject config = database[u"beta_config"].toObject();
    config.insert(QStringLiteral("allowed_owners"),
                  QJsonObject{{QStringLiteral("demo_loomvale_test"), QStringLiteral("demo@loomvale.test")}});
    database.insert(QStringLiteral("beta_config"), config);
    return database;
}

} // namespace

class SearchAndSend : public RootFixture {
protected:
    void SetUp() override
    {
        RootFixture::SetUp();
        cloud->seed(demoDatabase());
        // A Pictures folder of its own, empty, so the machine's own pictures never take part.
        defaults.defaults().setString(PictureLibrary::folderKey, library.path());
    }

    // Clicks the event's row in the screen's event list.
    static void clickEvent(QWidget &window, const QString &eventId)
    {
        auto *list = find<YearGroupedList>(window, QStringLiteral("pickerList"));
        ASSERT_NE(list, nullptr);
        const QModelIndexList rows = list->model()->match(list->model()->index(0, 0), YearGroupedModel::IdRole,
                                                          eventId, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(rows.first()).center());
    }

    // Signs in through the window and opens the demo archive's screen in the
    // search hub once its live events are read.
    static MacArchiveView *openDemoArchive(QWidget &window, LVAppRoot &r)
    {
        if (!click(window, QStringLiteral("signInButton"))
            || !waitUntil([&] { return !r.archives().myArchives().isEmpty(); })
            || !click(window, QStringLiteral("menuRow_Search this computer")))
            return nullptr;
        const QString card = QStringLiteral("hubCard_")
                             + r.archives().myArchives().first().id.toString(QUuid::WithoutBraces).toUpper();
        if (!waitUntil([&] { return find(window, card); }) || !click(window, card))
            return nullptr;
        MacArchiveView *screen = nullptr;
        waitUntil([&] {
            screen = find<MacArchiveView>(window, QStringLiteral("macArchiveView"));
            return screen && screen->controller().recordChecked();
        });
        return screen;
    }

    // Presses the send bar's button and waits for the upload screen's form.
    static QWidget *openUploadScreen(QWidget &window)
    {
        if (!click(window, QStringLiteral("sendBarSend")))
            return nullptr;
        QWidget *view = nullptr;
        waitUntil([&] {
            view = find<QWidget>(window, QStringLiteral("uploadView"));
            return view && find<QWidget>(*view, QStringLiteral("uploadForm"));
        });
        return view;
    }

    TempDir library;
};

TEST_F(SearchAndSend, TheMatchesOfAFolderReachTheArchiveAndASecondSearchFindsThemSent)
{
    // Three photos from the show, a little apart in time and place, and one
    // taken in the park two weeks later.
    TempDir photos;
    const QList<std::pair<QString, QByteArray>> atTheShow{
        {QStringLiteral("stage.jpg"), photoTaken("2024:06:07 19:40:00", parkLat, parkLon)},
        {QStringLiteral("crowd.jpg"), photoTaken("2024:06:07 20:05:00", parkLat + 0.002, parkLon)},
        {QStringLiteral("encore.jpg"), photoTaken("2024:06:07 21:30:00", parkLat, parkLon - 0.002)},
    };
    QSet<QString> expectedSha;
    for (const auto &[name, bytes] : atTheShow) {
        photos.writeFile(name, bytes);
        expectedSha.insert(sha256Of(bytes));
    }
    photos.writeFile(QStringLiteral("picnic.jpg"), photoTaken("2024:06:21 13:00:00", parkLat, parkLon));
    pickedFolders = {photos.path()};

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.show();
    runTask(r.start());

    // Sign in; the demo archive appears in the search hub, and its screen
    // reads its two live events, both picked; the user keeps only the opening night.
    MacArchiveView *screen = openDemoArchive(window, r);
    ASSERT_NE(screen, nullptr);
    const Archive demo = r.archives().myArchives().first();
    ASSERT_EQ(demo.name, u"Demo Summer Series");
    ASSERT_FALSE(screen->controller().recordFailed());
    ASSERT_EQ(screen->controller().events().size(), 2);
    auto *searchButton = find(window, QStringLiteral("searchButton"));
    ASSERT_NE(searchButton, nullptr);
    EXPECT_EQ(searchButton->text(), u"Search for matches (2 events)");
    clickEvent(window, QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02"));
    EXPECT_EQ(searchButton->text(), u"Search for matches (1 event)");
    EXPECT_EQ(screen->controller().picked(), QSet<QString>{"6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D01"});

    // Where to search: the photo folder, added through the folder dialog.
    ASSERT_TRUE(click(window, QStringLiteral("addFolder")));
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("folderToggle")); }));
    ASSERT_TRUE(searchButton->isEnabled());

    // Search: the three photos from the show match and stay selected.
    MacPhotoSearch &search = screen->controller().search();
    searchButton->click();
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(window, QStringLiteral("resultsView")); }));
    QStringList matched;
    for (const MacMatch &match : search.matches())
        matched << QFileInfo(QString::fromUtf8(*match.item->file)).fileName();
    matched.sort();
    EXPECT_EQ(matched, (QStringList{"crowd.jpg", "encore.jpg", "stage.jpg"}));
    EXPECT_TRUE(search.partials().isEmpty());
    EXPECT_EQ(search.selected().size(), 3);
    EXPECT_EQ(find<QLabel>(window, QStringLiteral("sendBarCount"))->text(), u"3 selected");

    // Send: the upload screen opens locked to the archive; the owner is asked
    // for no trust statement, chooses original quality and a credit, and starts.
    QWidget *upload = openUploadScreen(window);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("selectedCount"))->text(), u"3 items selected");
    // Original quality is granted once the allow-list has answered.
    ASSERT_TRUE(waitUntil([&] {
        const QAbstractButton *original = find(*upload, QStringLiteral("qualityOriginal"));
        return original && original->text() == u"Original";
    }));
    ASSERT_TRUE(click(*upload, QStringLiteral("qualityOriginal")));
    auto *creditName = find<QLineEdit>(*upload, QStringLiteral("creditName"));
    ASSERT_NE(creditName, nullptr);
    QTest::keyClicks(creditName, QStringLiteral("Demo Owner"));
    auto *start = find(*upload, QStringLiteral("startUpload"));
    EXPECT_EQ(start->text(), u"Upload 3 Items");
    ASSERT_TRUE(start->isEnabled());
    start->click();

    ASSERT_TRUE(waitUntil([&] { return find<QWidget>(*upload, QStringLiteral("uploadCompletion")); }))
        << r.uploads().phase().failureText.toStdString();
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("uploadedLine"))->text(), u"3 photos uploaded");
    // The demo user owns the archive: no thanks for adding to it.
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("completionHeading"))->text(),
              QStringLiteral("Added to ") + isolatedText(QStringLiteral("Demo Summer Series")));
    // The credit went ahead of the files.
    EXPECT_EQ(cloud->databaseAt(QStringLiteral("credit_profiles/") + CreditStore::recordKey(demoUid) + QStringLiteral("/name")),
              QJsonValue(QStringLiteral("Demo Owner")));

    // The archive's Drive folder holds the three files, byte for byte, in an
    // event folder of its own.
    QHash<QString, QJsonObject> driveById;
    for (const QJsonValue &file : cloud->driveFiles())
        driveById.insert(file[u"id"].toString(), file.toObject());
    QSet<QString> storedSha;
    QSet<QString> storedIds;
    for (const QJsonObject &file : std::as_const(driveById)) {
        if (!file[u"name"].toString().endsWith(u".jpg"))
            continue;
        const QString parent = file[u"parents"][0].toString();
        EXPECT_EQ(driveById.value(parent)[u"parents"][0].toString(), archiveFolder) << file[u"name"].toString().toStdString();
        storedSha.insert(sha256Of(cloud->driveContent(file[u"id"].toString())));
        storedIds.insert(file[u"id"].toString());
    }
    EXPECT_EQ(listed(storedSha), listed(expectedSha));

    // The confirmation ledger's entry lists exactly those files.
    const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/") + archiveFolder).toObject();
    ASSERT_EQ(ledger.size(), 1);
    const QJsonObject entry = ledger.begin().value().toObject();
    EXPECT_EQ(entry[u"totalFiles"].toInt(), 3);
    QSet<QString> ledgerAssets;
    QSet<QString> ledgerIds;
    for (const QJsonValue &record : entry[u"files"].toArray()) {
        ledgerAssets.insert(record[u"assetId"].toString());
        ledgerIds.insert(record[u"driveFileId"].toString());
        EXPECT_EQ(record[u"sentAs"].toString(), u"original");
    }
    QSet<QString> expectedAssets;
    for (const QString &sha : std::as_const(expectedSha))
        expectedAssets.insert(QStringLiteral("file:") + sha);
    EXPECT_EQ(listed(ledgerAssets), listed(expectedAssets));
    EXPECT_EQ(listed(ledgerIds), listed(storedIds));

    // The upload history records each file for the archive, here and in the
    // user's cloud record.
    QSet<QString> expectedHistory;
    for (const QString &asset : std::as_const(expectedAssets))
        expectedHistory.insert(asset + QStringLiteral("::") + UploadSelection::archiveKey(demo.id));
    EXPECT_EQ(listed(r.uploadHistory().uploadedSet()), listed(expectedHistory));
    QSet<QString> pushed;
    EXPECT_TRUE(waitUntil([&] {
        pushed.clear();
        const QString path = QStringLiteral("users/") + demoUid + QStringLiteral("/uploadHistory");
        for (const QJsonValue &value : cloud->databaseAt(path).toArray())
            pushed.insert(value.toString());
        return pushed == expectedHistory;
    })) << listed(pushed);

    // Done closes the sheet; a second search of the folder finds the same
    // three, and the upload screen counts them as already sent.
    ASSERT_TRUE(click(*upload, QStringLiteral("uploadClose")));
    ASSERT_TRUE(waitUntil([&] { return !find<QWidget>(window, QStringLiteral("uploadView")); }));
    ASSERT_TRUE(click(window, QStringLiteral("searchAgain")));
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::idle; }));
    ASSERT_TRUE(click(window, QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    EXPECT_EQ(search.selected().size(), 3);

    upload = openUploadScreen(window);
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("alreadyUploaded"))->text(),
              u"3 of 3 already uploaded to all selected destinations");
    EXPECT_EQ(find<QLabel>(*upload, QStringLiteral("statusLine"))->text(),
              u"Everything selected has already been uploaded to all chosen destinations!");
    start = find(*upload, QStringLiteral("startUpload"));
    EXPECT_EQ(start->text(), u"Upload 0 Items");
    EXPECT_FALSE(start->isEnabled());
    ASSERT_TRUE(click(*upload, QStringLiteral("uploadClose")));
}

// Quitting while the matches are being sent stops the send once the files
// under way have answered; what arrived is in the ledger and the history, so
// sending again sends only the rest, and the archive holds each file once.
// Last in the suite: the stand-in still sleeps on the delayed request when it ends.
TEST_F(SearchAndSend, QuittingMidwayKeepsWhatArrivedAndSendingAgainSendsOnlyTheRest)
{
    TempDir photos;
    QSet<QString> expectedSha;
    int minute = 0;
    for (const QString &name : {QStringLiteral("stage.jpg"), QStringLiteral("crowd.jpg"), QStringLiteral("encore.jpg")}) {
        const QByteArray when = QStringLiteral("2024:06:07 20:%1:00").arg(minute += 10, 2, 10, QLatin1Char('0')).toLatin1();
        const QByteArray bytes = photoTaken(when.constData(), parkLat, parkLon);
        photos.writeFile(name, bytes);
        expectedSha.insert(sha256Of(bytes));
    }
    pickedFolders = {photos.path()};
    // The stand-in's Drive outlives a test; only files of this one count.
    QSet<QString> earlierFiles;
    for (const QJsonValue &file : cloud->driveFiles())
        earlierFiles.insert(file[u"id"].toString());

    LVAppRoot &r = makeRoot();
    MainWindow window;
    window.setCentralWidget(new MacShell(r.shellServices()));
    window.guardWorkOf(r);
    window.show();
    runTask(r.start());
    MacArchiveView *screen = openDemoArchive(window, r);
    ASSERT_NE(screen, nullptr);
    clickEvent(window, QStringLiteral("6F1C3A52-8B0E-4D4B-9C27-1F2A3B4C5D02"));
    ASSERT_TRUE(click(window, QStringLiteral("addFolder")));
    ASSERT_TRUE(waitUntil([&] { return find(window, QStringLiteral("folderToggle")); }));
    MacPhotoSearch &search = screen->controller().search();
    ASSERT_TRUE(click(window, QStringLiteral("searchButton")));
    ASSERT_TRUE(waitUntil([&] { return search.phase().kind == SearchPhase::Kind::done; }));
    ASSERT_EQ(search.selected().size(), 3);

    // The archive takes its uploads through passes; one of the three is
    // granted only after a long wait, so it is still under way once the
    // other two have arrived.
    Fault slowPass;
    slowPass.pathPattern = QStringLiteral("/functions/requestUploadPass");
    slowPass.action = Fault::Action::Delay;
    slowPass.delayMs = 15000; // far beyond the test; the stand-in is killed at the suite's end
    cloud->injectFault(slowPass);
    const auto startUpload = [&](const QString &label) {
        QWidget *upload = openUploadScreen(window);
        EXPECT_NE(upload, nullptr);
        if (!upload)
            return;
        EXPECT_TRUE(waitUntil([&] {
            const QAbstractButton *original = find(*upload, QStringLiteral("qualityOriginal"));
            return original && original->text() == u"Original";
        }));
        EXPECT_TRUE(click(*upload, QStringLiteral("qualityOriginal")));
        auto *creditName = find<QLineEdit>(*upload, QStringLiteral("creditName"));
        if (creditName && creditName->text().isEmpty())
            QTest::keyClicks(creditName, QStringLiteral("Demo Owner"));
        QAbstractButton *start = find(*upload, QStringLiteral("startUpload"));
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->text(), label);
        EXPECT_TRUE(click(*upload, QStringLiteral("startUpload")));
    };
    startUpload(QStringLiteral("Upload 3 Items"));
    ASSERT_TRUE(waitUntil([&] { return r.uploadHistory().uploadedSet().size() == 2; }))
        << r.uploads().phase().failureText.toStdString();

    // The user hides the upload screen and closes the window; the window asks first.
    QWidget *upload = find<QWidget>(window, QStringLiteral("uploadView"));
    ASSERT_NE(upload, nullptr);
    ASSERT_TRUE(click(*upload, QStringLiteral("uploadClose")));
    ASSERT_TRUE(waitUntil([&] { return !find<QWidget>(window, QStringLiteral("uploadView")); }));
    const auto askToClose = [&]() -> QMessageBox * {
        EXPECT_FALSE(window.close());
        QMessageBox *ask = nullptr;
        waitUntil([&] { return (ask = find<QMessageBox>(window, QStringLiteral("quitConfirmation"))); });
        return ask;
    };
    // "Keep Running" leaves the window and the upload as they were.
    QMessageBox *ask = askToClose();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->text(), u"An upload is still running.");
    ASSERT_TRUE(click(*ask, QStringLiteral("keepRunning")));
    ASSERT_TRUE(waitUntil([&] { return !find<QMessageBox>(window, QStringLiteral("quitConfirmation")); }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(r.uploads().isUploading());
    ask = askToClose();
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(window.isVisible()) << "nothing ends before the answer";
    ASSERT_TRUE(click(*ask, QStringLiteral("quitAnyway")));
    ASSERT_TRUE(waitUntil([&] { return !window.isVisible(); }));
    EXPECT_EQ(r.uploads().phase().kind, UploadManager::Phase::Kind::failed);

    // What arrived is in the archive's folder, its ledger and the history, alike.
    const auto storedFiles = [&] {
        QHash<QString, QString> shaById;
        for (const QJsonValue &file : cloud->driveFiles()) {
            if (file[u"name"].toString().endsWith(u".jpg") && !earlierFiles.contains(file[u"id"].toString()))
                shaById.insert(file[u"id"].toString(), sha256Of(cloud->driveContent(file[u"id"].toString())));
        }
        return shaById;
    };
    const auto ledgerFiles = [&] {
        QStringList ids;
        const QJsonObject ledger = cloud->databaseAt(QStringLiteral("manifest_ledger/") + archiveFolder).toObject();
        for (const QJsonValue &entry : ledger)
            for (const QJsonValue &record : entry[u"files"].toArray())
                ids.append(record[u"driveFileId"].toString());
        return ids;
    };
    const auto historyFor = [&](const QHash<QString, QString> &shaById) {
        const Archive demo = r.archives().myArchives().first();
        QSet<QString> entries;
        for (const QString &sha : shaById)
            entries.insert(QStringLiteral("file:") + sha + QStringLiteral("::") + UploadSelection::archiveKey(demo.id));
        return entries;
    };
    const QHash<QString, QString> arrived = storedFiles();
    ASSERT_EQ(arrived.size(), 2) << "the third was still waiting for its pass";
    QStringList ledgerIds = ledgerFiles();
    ledgerIds.sort();
    QStringList arrivedIds = arrived.keys();
    arrivedIds.sort();
    EXPECT_EQ(ledgerIds, arrivedIds);
    EXPECT_EQ(listed(r.uploadHistory().uploadedSet()), listed(historyFor(arrived)));

    // Back in the window, sending again sends only the third.
    cloud->clearFaults();
    window.show();
    startUpload(QStringLiteral("Upload 1 Item"));
    ASSERT_TRUE(waitUntil([&] { return r.uploads().phase().kind == UploadManager::Phase::Kind::complete; }))
        << r.uploads().phase().failureText.toStdString();

    const QHash<QString, QString> stored = storedFiles();
    EXPECT_EQ(stored.size(), 3) << "each file once";
    EXPECT_EQ(listed(QSet<QString>(stored.cbegin(), stored.cend())), listed(expectedSha));
    ledgerIds = ledgerFiles();
    ledgerIds.sort();
    QStringList storedIds = stored.keys();
    storedIds.sort();
    EXPECT_EQ(ledgerIds, storedIds);
    EXPECT_EQ(listed(r.uploadHistory().uploadedSet()), listed(historyFor(stored)));
}
