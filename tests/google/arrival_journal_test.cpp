// The journal of files that arrived before their batch told the owner: what
// it keeps across a kill, whose it is, and what a damaged file becomes.
#include "send/arrival_journal.h"
#include "support/test_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QString kUid = QStringLiteral("uid-alice");

// Each call makes a new random batchId and event id, so two calls give two batches even for the
// same user and folder. A test that means one batch has to keep the value.
BatchDelivery batchOf(const QString &uid, const QString &folder = QStringLiteral("folder-1"))
{
    BatchDelivery batch;
    batch.batchId = QUuid::createUuid();
    batch.event.id = QUuid::createUuid();
    batch.event.eventName = QStringLiteral("Open Air");
    batch.uploaderEmail = QStringLiteral("alice@example.com");
    batch.uploaderUid = uid;
    batch.archiveFolder = QStringLiteral("archive-folder");
    batch.inviteCode = QStringLiteral("TAVR-OPEN-0001");
    batch.folderId = folder;
    return batch;
}

QJsonObject record(const QString &name)
{
    return QJsonObject{{QStringLiteral("fileName"), name}};
}

QStringList fileNames(const BatchDelivery &batch)
{
    QStringList names;
    for (const QJsonValue &entry : batch.records)
        names.append(entry[u"fileName"].toString());
    return names;
}

// A file that can't be opened reads as empty, which the comparisons with non-empty content below
// report as a mismatch.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ArrivalJournalTest, WhatArrivedOutlivesTheProcessUntilItsBatchIsDropped)
{
    TempDir data;
    const BatchDelivery first = batchOf(kUid);
    const BatchDelivery second = batchOf(kUid, QStringLiteral("folder-2"));
    {
        ArrivalJournal journal(data.path());
        ASSERT_TRUE(journal.noteArrival(first, record(QStringLiteral("a.jpg"))));
        ASSERT_TRUE(journal.noteArrival(second, record(QStringLiteral("c.jpg"))));
        // This goes back to the first batch after the second was noted, so arrivals must be filed
        // by batchId and not under the latest batch.
        ASSERT_TRUE(journal.noteArrival(first, record(QStringLiteral("b.jpg"))));
    }
    const QString path = ArrivalJournal(data.path()).filePath(kUid);
    // Only the owner may read and write the file or enter its folder. Qt reports these rights
    // twice, as Owner and as User, the latter for the user running the process, so both sets are
    // expected.
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);

    // A new instance on the same folder plays the next start, with nothing but the disk to go by.
    // Batches come back in the order of their first arrival, and records in the order they arrived
    // within each.
    ArrivalJournal reopened(data.path());
    QList<BatchDelivery> pending = reopened.pending(kUid);
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending.at(0).batchId, first.batchId);
    EXPECT_EQ(fileNames(pending.at(0)), (QStringList{"a.jpg", "b.jpg"}));
    EXPECT_EQ(pending.at(0).inviteCode, first.inviteCode);
    EXPECT_EQ(pending.at(0).archiveFolder, first.archiveFolder);
    EXPECT_EQ(pending.at(0).event, first.event);
    EXPECT_EQ(fileNames(pending.at(1)), QStringList{"c.jpg"});
    EXPECT_EQ(pending.at(1).folderId, u"folder-2");
    EXPECT_TRUE(reopened.pending(QStringLiteral("uid-bob")).isEmpty());

    // The drop must reach the disk at once: a further instance reads the folder while this one is
    // still alive.
    reopened.drop(kUid, first.batchId);
    pending = ArrivalJournal(data.path()).pending(kUid);
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().batchId, second.batchId);
    reopened.drop(kUid, second.batchId);
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing waits, so no file is left";
}

TEST(ArrivalJournalTest, ADamagedJournalIsSetAsideAndWhatCouldBeReadIsKept)
{
    const BatchDelivery batch = batchOf(kUid);
    QByteArray whole;
    {
        // The good lines are written by a real journal in a folder of its own, so the cases below
        // follow the format the class itself writes.
        TempDir scratch;
        ArrivalJournal journal(scratch.path());
        ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("a.jpg"))));
        whole = contentOf(journal.filePath(kUid));
    }
    // Inside this lambda only EXPECT can be used, since a failed ASSERT returns without a value
    // and a QByteArray is due. The result is a sound journal of another user, later put in front
    // of the owner's lines.
    const QByteArray bobsBatch = [] {
        TempDir scratch;
        ArrivalJournal journal(scratch.path());
        EXPECT_TRUE(journal.noteArrival(batchOf(QStringLiteral("uid-bob")), record(QStringLiteral("x.jpg"))));
        return contentOf(journal.filePath(QStringLiteral("uid-bob")));
    }();
    struct Case {
        const char *name;
        QByteArray content;
        QStringList kept; // the file names still waiting
    };
    // Each journal line is a JSON object of its own, so a bad line costs only itself and the good
    // ones around it still count. An arrival is left out when its batch is unknown, belongs to
    // someone else or lacks its event.
    const Case cases[] = {
        {"not JSON at all", "garbage\n", {}},
        {"a line cut short by a power cut", whole + R"({"arrived":")" + batch.batchId.toByteArray(QUuid::WithoutBraces),
         {"a.jpg"}},
        {"a record of no batch", whole + R"({"arrived":"6F0C1C2A-0000-4000-8000-000000000009","record":{}})" "\n",
         {"a.jpg"}},
        {"another user's batch", bobsBatch + whole, {"a.jpg"}},
        {"a batch without its event", R"({"batch":{"batchId":"6F0C1C2A-0000-4000-8000-000000000009"}})" "\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        ArrivalJournal journal(data.path());
        const QString path = journal.filePath(kUid);
        // Nothing has been noted through this journal, so the test makes the folder itself before
        // writing the damaged file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();

        const QList<BatchDelivery> pending = journal.pending(kUid);
        QStringList kept;
        for (const BatchDelivery &entry : pending)
            kept += fileNames(entry);
        EXPECT_EQ(kept, c.kept);
        // The damaged bytes are kept beside the journal exactly as they were, the cut line
        // included, so what couldn't be read isn't lost.
        EXPECT_EQ(contentOf(path + QStringLiteral(".unreadable")), c.content);
        // What could be read is on disk again, as a later start reads it.
        kept.clear();
        for (const BatchDelivery &entry : ArrivalJournal(data.path()).pending(kUid))
            kept += fileNames(entry);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(ArrivalJournalTest, ADeliveryAboutToBeToldIsKeptWholeWithTheInstantOfItsFirstTry)
{
    TempDir data;
    BatchDelivery batch = batchOf(kUid);
    ArrivalJournal journal(data.path());
    ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("a.jpg"))));
    ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("b.jpg"))));
    // Told in position order, which need not be the order the files arrived in.
    batch.records = {record(QStringLiteral("b.jpg")), record(QStringLiteral("a.jpg"))};
    batch.confirmedAt = QDateTime(QDate(2026, 6, 1), QTime(12, 0, 7, 481), QTimeZone(3600));
    // The records given here replace those gathered on arrival: they come back as b, a, and not
    // doubled. The instant must keep its 481 milliseconds; it is compared as a moment, so 12:00:07
    // at one hour's offset equals 11:00:07 UTC.
    ASSERT_TRUE(journal.noteConfirming(batch));

    const auto expectWhole = [&](const QList<BatchDelivery> &pending) {
        ASSERT_EQ(pending.size(), 1);
        EXPECT_EQ(fileNames(pending.first()), (QStringList{"b.jpg", "a.jpg"}));
        EXPECT_EQ(pending.first().confirmedAt, batch.confirmedAt);
    };
    expectWhole(ArrivalJournal(data.path()).pending(kUid));
    // A damaged file written anew keeps it whole too.
    QFile file(journal.filePath(kUid));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("garbage\n");
    file.close();
    // This read meets the damage and writes the journal anew; the next one reads that rewritten
    // file.
    expectWhole(ArrivalJournal(data.path()).pending(kUid));
    expectWhole(ArrivalJournal(data.path()).pending(kUid));
}

namespace {
// Name and session together tell intents apart: one file may be sent on two sessions, as a later
// test does with b.jpg.
SendIntent intentFor(const QString &name, const QString &session = QStringLiteral("http://127.0.0.1:1/upload?id=1"))
{
    SendIntent intent;
    intent.session = QUrl(session);
    intent.size = 1234;
    intent.record = record(name);
    return intent;
}

QStringList intentNames(const QList<ArrivalJournal::OpenIntent> &open)
{
    QStringList names;
    for (const ArrivalJournal::OpenIntent &entry : open)
        names.append(entry.intent.fileName());
    return names;
}
} // namespace

// A file whose bytes went stays open across a restart until it arrives or its
// session is known unfinished; a batch made only of such files is no delivery.
TEST(ArrivalJournalTest, AnOpenIntentOutlivesTheProcessUntilItsFileArrivesOrIsKnownUnsent)
{
    TempDir data;
    const BatchDelivery batch = batchOf(kUid);
    {
        ArrivalJournal journal(data.path());
        ASSERT_TRUE(journal.noteIntent(batch, intentFor(QStringLiteral("a.jpg"))));
        ASSERT_TRUE(journal.noteIntent(batch, intentFor(QStringLiteral("b.jpg"))));
        // The arrival closes the intent for the same file name in this batch, without a call to
        // dropIntent, so only b.jpg stays open.
        ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("a.jpg"))));
    }
    {
        ArrivalJournal reopened(data.path());
        const QList<ArrivalJournal::OpenIntent> open = reopened.openIntents(kUid);
        ASSERT_EQ(intentNames(open), QStringList{"b.jpg"});
        EXPECT_EQ(open.first().batch.batchId, batch.batchId);
        EXPECT_EQ(open.first().batch.folderId, batch.folderId);
        EXPECT_EQ(open.first().intent.session, QUrl(QStringLiteral("http://127.0.0.1:1/upload?id=1")));
        EXPECT_EQ(open.first().intent.size, 1234);
        // With nothing pending, value(0) gives a default batch, so a lost delivery fails the
        // comparison instead of reading past the end of the list.
        EXPECT_EQ(fileNames(reopened.pending(kUid).value(0)), QStringList{"a.jpg"});
        reopened.dropIntent(kUid, batch.batchId, open.first().intent);
    }
    ArrivalJournal last(data.path());
    EXPECT_TRUE(last.openIntents(kUid).isEmpty());
    EXPECT_EQ(fileNames(last.pending(kUid).value(0)), QStringList{"a.jpg"});

    // Known unsent, the only file of its batch: nothing is left to tell.
    const BatchDelivery lone = batchOf(kUid);
    ASSERT_TRUE(last.noteIntent(lone, intentFor(QStringLiteral("c.jpg"))));
    // The intent is built anew for this call, so it has to be found by what it holds and not by
    // being the same object.
    last.dropIntent(kUid, lone.batchId, intentFor(QStringLiteral("c.jpg")));
    // The first batch still holds a.jpg, which keeps the file in place; only when this goes too
    // may the journal disappear.
    last.drop(kUid, batch.batchId);
    EXPECT_FALSE(QFileInfo::exists(last.filePath(kUid)));
}

// The batch is told, but one file's end it never learned (the answer to its
// last bytes was lost): that file waits for the next start under a fresh
// batch, which is told on its own, without the first one's instant.
TEST(ArrivalJournalTest, ABatchToldKeepsTheFilesItNeverHeardOfForTheNextStart)
{
    TempDir data;
    BatchDelivery batch = batchOf(kUid);
    {
        ArrivalJournal journal(data.path());
        ASSERT_TRUE(journal.noteIntent(batch, intentFor(QStringLiteral("a.jpg"))));
        ASSERT_TRUE(journal.noteIntent(batch, intentFor(QStringLiteral("b.jpg"), QStringLiteral("http://h/b1"))));
        // b.jpg was sent again after a refused token, on a second session.
        ASSERT_TRUE(journal.noteIntent(batch, intentFor(QStringLiteral("b.jpg"), QStringLiteral("http://h/b2"))));
        ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("a.jpg"))));
        // Only a.jpg is told. Both intents for b.jpg are still open at this point, and neither may
        // slip into the delivery.
        batch.records = QJsonArray{record(QStringLiteral("a.jpg"))};
        batch.confirmedAt = QDateTime(QDate(2026, 6, 1), QTime(12, 0), Qt::UTC);
        ASSERT_TRUE(journal.noteConfirming(batch));
        // Dropping the told batch removes a.jpg but must carry the open intents over to a new
        // batch, which has its own id and no instant but keeps the invite code.
        journal.drop(kUid, batch.batchId);
    }
    ArrivalJournal reopened(data.path());
    // The new batch has open intents and no arrivals, so there is nothing to tell yet.
    EXPECT_TRUE(reopened.pending(kUid).isEmpty());
    const QList<ArrivalJournal::OpenIntent> open = reopened.openIntents(kUid);
    ASSERT_EQ(intentNames(open), (QStringList{"b.jpg", "b.jpg"}));
    EXPECT_NE(open.first().batch.batchId, batch.batchId);
    EXPECT_FALSE(open.first().batch.confirmedAt);
    EXPECT_EQ(open.first().batch.inviteCode, batch.inviteCode);

    // The first session never finished; the second one's file arrived.
    reopened.dropIntent(kUid, open.first().batch.batchId, open.at(0).intent);
    // Both entries share the batch and the file name, so the session decides which one goes;
    // matching by name alone would leave none.
    EXPECT_EQ(reopened.openIntents(kUid).size(), 1);
    // The arrival is noted under the batch that came with the open intent, not the one already
    // told. It closes the last intent and makes the new batch a delivery.
    ASSERT_TRUE(reopened.noteArrival(open.first().batch, record(QStringLiteral("b.jpg"))));
    ArrivalJournal last(data.path());
    EXPECT_TRUE(last.openIntents(kUid).isEmpty());
    // This has to stop the test on failure, since first() on the next line needs an entry.
    ASSERT_EQ(last.pending(kUid).size(), 1);
    EXPECT_EQ(fileNames(last.pending(kUid).first()), QStringList{"b.jpg"});
}
