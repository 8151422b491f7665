/*
 * Prepares the state an upload screen needs, on top of what the base fixture provides. SetUp lets
 * the base go first, then fills the archive manager with joined and owned archives and the scanner
 * with matched photos. services() hands those same objects to the screen along with the base's
 * own. TearDown lets an upload that is still running finish before the base is torn down.
 */
#pragma once

#include "upload_fixture.h"

#include "gates/beta_gate.h"
#include "model/archive_manager.h"
#include "scanning/photo_scanner.h"
#include "screens/upload/upload_controller.h"
#include "support/media_fixtures.h"

#include <QFile>

// The upload screen's services over the stand-in: Alice has joined "Open Air"
// and a market whose name is markup, owns "My Tour", and has chosen two real
// JPEGs of the show.
class UploadScreenFixture : public UploadFixture {
protected:
    static inline const QUuid kOpenAirId = QUuid::fromString(openAir().key);
    static inline const QUuid kMarketId = QUuid::fromString(QStringLiteral("{6F0C1C2A-0000-4000-8000-000000000002}"));
    static inline const QUuid kMineId = QUuid::fromString(QStringLiteral("{6F0C1C2A-0000-4000-8000-000000000003}"));
    static inline const QString kMarketName = QStringLiteral("<a href=\"https://x.test\">Night</a> Market");

    void SetUp() override
    {
        UploadFixture::SetUp();
        archives.setJoinedArchives({joined(kOpenAirId, QStringLiteral("Open Air"), kOpenCode, kOpenFolder),
                                    joined(kMarketId, kMarketName, QStringLiteral("TAVR-MARK-0002"),
                                           QStringLiteral("folderMarket"))});
        Archive mine;
        mine.id = kMineId;
        mine.name = QStringLiteral("My Tour");
        mine.ownerEmail = kAlice;
        mine.isOwner = true;
        archives.setMyArchives({mine});
        // photo() passes show to item(), so show has to be set before the photos below are made.
        show = event(QStringLiteral("Open Air"), 1);
        scanner.setMatchedPhotos({photo(QStringLiteral("a.jpg")), photo(QStringLiteral("b.jpg"))});
    }

    void TearDown() override
    {
        if (manager->phase().kind == Phase::Kind::uploading)
            waitForEnd();
        UploadFixture::TearDown();
    }

    // A chosen photo of the event whose file is a real JPEG, so it can be shrunk.
    MatchedPhoto photo(const QString &name)
    {
        // item() supplies the path; truncating then replaces whatever the file held with JPEG
        // bytes. The check is EXPECT because ASSERT can't be used in a function that returns a
        // value.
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

    // Takes the lists as a parameter so a test can pass another ArchiveManager and keep every
    // other service.
    UploadScreenServices services(ArchiveManager &lists)
    {
        return UploadScreenServices{*auth, *drive, lists, history, *manager, gate, database, defaults.defaults(), clock};
    }
    UploadScreenServices services() { return services(archives); }

    // Runs the event loop while it polls; false means done() was still false after 60 seconds.
    bool waitUntil(const std::function<bool()> &done) { return QTest::qWaitFor(done, 60000); }

    ArchiveManager archives{defaults.defaults(), invites};
    BetaGate gate{gateRecords, {kAdmin}, QStringLiteral("41"), clock};
    // Access is granted but the library reads as empty, so the photos come from setMatchedPhotos()
    // in SetUp.
    PhotoScanner scanner{PhotoScanner::Dependencies{
        .access = [] { return PictureLibrary::Authorization::authorized; },
        .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); },
    }};
    ConcertShow show;
};
