#pragma once

#include "../google/drive_fixture.h"

#include "account/telemetry.h"
#include "account/user_account_service.h"
#include "gates/contributor_seats.h"
#include "gates/gate_records.h"
#include "invites/firebase_invite_service.h"
#include "model/upload_history.h"
#include "platform/database_client.h"
#include "platform/private_temp_folder.h"
#include "send/arrival_journal.h"
#include "send/upload_batch.h"
#include "send/upload_manager.h"

#include <QFile>
#include <QTest>

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of phases
// fails. The kind shows as its enum number, with the failure text in quotes after it.
inline void PrintTo(const UploadManager::Phase &phase, std::ostream *out)
{
    *out << "phase " << int(phase.kind) << " \"" << phase.failureText.toStdString() << '"';
}

// The upload manager over the stand-in: Alice signed in with Drive access,
// the archive "Open Air" (owner Olga, connected, uploads through passes) and
// every service a run waits on, each talking real HTTP.
class UploadFixture : public DriveFixture {
protected:
    using Destination = UploadManager::Destination;
    using Phase = UploadManager::Phase;

    static inline const QString kAlice = QStringLiteral("alice@example.com");
    static inline const QString kAdmin = QStringLiteral("ada@loomvale.test");
    static inline const QString kOpenCode = QStringLiteral("TAVR-OPEN-0001");
    static inline const QString kOpenFolder = QStringLiteral("folderOpen1");

    // The order matters: DriveFixture::SetUp runs first because the lines below use cloud, drive
    // and auth, and batch and account are built before the manager because it is given *batch and
    // *account.
    void SetUp() override
    {
        DriveFixture::SetUp();
        cloud->setAdmins({kAdmin});
        seedWith({});
        // The token is asked for at the time of each call, so a sign-out in the middle of a test
        // takes effect at once. Without a valid token the provider yields an empty string.
        database.setAccessTokenProvider([this]() -> QCoro::Task<QString> {
            co_return (co_await auth->validAccessToken()).value_or(QString());
        });
        // PrivateTempFolder::create() gives a pointer that may be null, and the next line
        // dereferences it. A fatal failure here leaves SetUp and keeps the test body from running.
        ASSERT_TRUE(temp);
        batch = std::make_unique<UploadBatch>(*drive, database, clock, *temp, arrivals);
        account = std::make_unique<UserAccountService>(database, *auth, clock);
        manager = std::make_unique<UploadManager>(UploadManager::Dependencies{
            .session = *auth,
            .drive = *drive,
            .batch = *batch,
            .invites = invites,
            .seats = seats,
            .history = history,
            .account = *account,
            .telemetry = telemetry,
            .application = UIApplication::shared(),
        });
        // Drops what the setup itself sent, so that tests can compare exact request counts.
        cloud->clearRequests();
    }

    // An invite record as the database keeps it.
    static QJsonObject invite(const QString &code, const QString &name, const QString &folder)
    {
        return QJsonObject{{QStringLiteral("code"), code},
                           {QStringLiteral("archiveName"), name},
                           {QStringLiteral("ownerEmail"), QStringLiteral("olga@loomvale.test")},
                           {QStringLiteral("driveFolderId"), folder},
                           {QStringLiteral("contributorPermission"), QStringLiteral("Upload Only")},
                           {QStringLiteral("createdAt"), QStringLiteral("2025-01-01T00:00:00Z")},
                           {QStringLiteral("privateUploads"), true},
                           {QStringLiteral("events"), QJsonArray()}};
    }
    // The archive "Open Air" and its connected owner, with the changes set
    // at their paths ("invites/TAVR-OPEN-0001/submissionsPaused": true).
    static void seedWith(const QJsonObject &changes)
    {
        QJsonObject tree{
            {QStringLiteral("invites"),
             QJsonObject{{kOpenCode, invite(kOpenCode, QStringLiteral("Open Air"), kOpenFolder)}}},
            {QStringLiteral("backend"),
             json(R"({"owners": {"olga_loomvale_test": {"drive": true, "photos": false, "uid": "o1"}}})")},
        };
        // Changes go in one after the other on top of the default tree, so a path can replace a
        // whole record or a single field and leave its neighbours as they were.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            tree = setAt(tree, it.key().split(u'/'), it.value());
        cloud->seed(tree);
    }
    // Works on a copy: it takes the first key, recurses into that child with the rest, and inserts
    // the result on the way back. "invites/TAVR-OPEN-0001/submissionsPaused" goes three levels
    // deep. A missing child, or one that is not an object, reads as an empty object, so levels are
    // created as needed. The key list must not be empty; split() always gives at least one.
    static QJsonObject setAt(QJsonObject node, QStringList keys, const QJsonValue &value)
    {
        const QString key = keys.takeFirst();
        node.insert(key, keys.isEmpty() ? value : QJsonValue(setAt(node.value(key).toObject(), keys, value)));
        return node;
    }

    // The archive as Alice's upload screen hands it over.
    static Destination openAir()
    {
        Destination destination;
        destination.key = QStringLiteral("6F0C1C2A-0000-4000-8000-000000000001");
        destination.archiveFolderId = kOpenFolder;
        destination.label = QStringLiteral("Open Air");
        destination.ownerEmail = QStringLiteral("olga@loomvale.test");
        destination.inviteCode = kOpenCode;
        destination.privateUploads = true;
        return destination;
    }

    // A fresh id on each call means two events of the same name still form two groups.
    static ConcertShow event(const QString &name, int day)
    {
        ConcertShow show;
        show.id = QUuid::createUuid();
        show.eventName = name;
        show.venue = QStringLiteral("Harbour Field");
        show.date = QDateTime(QDate(2024, 5, day), QTime(20, 0), Qt::UTC);
        return show;
    }

    MatchedPhoto item(const QString &name, const ConcertShow &show, bool isVideo = false)
    {
        MatchedPhoto photo;
        photo.id = name;
        photo.show = show;
        photo.isSelected = true;
        photo.isVideo = isVideo;
        photo.dateTaken = show.date;
        LVFileSource source;
        source.path = QFile::encodeName(writeFile(name, 100));
        source.originalName = name;
        // The name stands in for the content hash, so items of different names count as different
        // files and history entries can be written out by hand, such as "file:a.jpg::" and the
        // destination's key.
        source.sha256 = name;
        source.sourceLabel = QStringLiteral("Card");
        photo.file = source;
        return photo;
    }

    // Starts an upload as Alice and waits for it to end.
    bool upload(const QList<MatchedPhoto> &items, const QList<Destination> &destinations,
                std::optional<UploadManager::ArchiveKeyForEvent> plan = std::nullopt)
    {
        manager->startUpload(items, destinations, 0, kAlice, UploadQuality::original, std::move(plan));
        return waitForEnd();
    }
    bool waitForEnd()
    {
        // Turns the event loop while it waits, which is what lets the run proceed. It is also true
        // at once when nothing is running, so callers must still check which phase they ended in.
        return QTest::qWaitFor([this] { return manager->phase().kind != Phase::Kind::uploading; }, 60000);
    }

    // The telemetry records sent so far, as the stand-in received them
    // (accepted or not), once `expected` of them and a marker sent after them
    // have arrived. Requests travel on parallel connections, so the marker
    // bounds the wait rather than proving nothing else is on its way.
    QList<QJsonObject> telemetryRecords(qsizetype expected = 0)
    {
        // A new id per call tells this marker from those of earlier calls, which are dropped by
        // their action below.
        const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
        telemetry.logEvent(QStringLiteral("marker"), std::nullopt, {{QStringLiteral("id"), marker}});
        QList<QJsonObject> records;
        const bool arrived = QTest::qWaitFor(
            [&] {
                // The predicate runs repeatedly over the whole request log, so what the last pass
                // collected has to go or records would appear twice.
                records.clear();
                bool seen = false;
                for (const QJsonValue &request : requestsOn(QStringLiteral("POST"), QStringLiteral("/telemetry/*"))) {
                    const QJsonObject record = request[QStringLiteral("body")].toObject();
                    if (record[QStringLiteral("m_id")] == marker)
                        seen = true;
                    else if (record[QStringLiteral("action")] != QStringLiteral("marker"))
                        records.append(record);
                }
                return seen && records.size() >= expected;
            },
            10000);
        // A fatal ASSERT needs a function returning void, so this one only notes the failure and
        // returns what it has. Callers check the size before taking the first record.
        EXPECT_TRUE(arrived);
        return records;
    }
    static QStringList actions(const QList<QJsonObject> &records)
    {
        QStringList names;
        for (const QJsonObject &record : records)
            names.append(record[QStringLiteral("action")].toString());
        return names;
    }

    // Members are built in the order they are declared, and those that take another member stand
    // after it: invites after database, seats after gateRecords, arrivals after dataDir.
    DatabaseClient database{http, cloud->databaseUrl()};
    FirebaseInviteService invites{database, clock};
    GateRecords gateRecords{database};
    ContributorSeats seats{gateRecords, {kAdmin}};
    std::unique_ptr<PrivateTempFolder> temp = PrivateTempFolder::create();
    TempDir dataDir; // the program's data folder, for the arrival journal
    ArrivalJournal arrivals{dataDir.path()};
    std::unique_ptr<UploadBatch> batch;
    UploadHistory history{defaults.defaults()};
    std::unique_ptr<UserAccountService> account;
    Telemetry telemetry{database, QStringLiteral("100"), QStringLiteral("1.0"), clock};
    // Declared last so that it is destroyed first, while the services it was given still exist.
    std::unique_ptr<UploadManager> manager;
};
