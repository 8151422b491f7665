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
        ASSERT_TRUE(journal.noteArrival(first, record(QStringLiteral("b.jpg"))));
    }
    const QString path = ArrivalJournal(data.path()).filePath(kUid);
    EXPECT_EQ(QFileInfo(path).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);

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
        TempDir scratch;
        ArrivalJournal journal(scratch.path());
        ASSERT_TRUE(journal.noteArrival(batch, record(QStringLiteral("a.jpg"))));
        whole = contentOf(journal.filePath(kUid));
    }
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
    expectWhole(ArrivalJournal(data.path()).pending(kUid));
    expectWhole(ArrivalJournal(data.path()).pending(kUid));
}
