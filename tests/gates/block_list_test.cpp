// The block list's published map and the snapshot decoders test.
#include "gates/lv_block_list.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QtConcurrent>

#include <gtest/gtest.h>

TEST(LVBlockList, TheSnapshotChangesAtOnceAndTheMapOnTheNextTurn)
{
    LVBlockList blocks;
    QSignalSpy changed(&blocks, &LVBlockList::blockedChanged);
    const QHash<QString, QString> first{{QStringLiteral("uid-bob"), QStringLiteral("bob")}};
    blocks.publish(first);

    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-bob")));
    EXPECT_TRUE(blocks.blocked().isEmpty());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(blocks.blocked(), first);
    EXPECT_EQ(changed.size(), 1);

    blocks.publish({});
    EXPECT_FALSE(blocks.isBlocked(QStringLiteral("uid-bob")));
    EXPECT_FALSE(blocks.isBlocked(QString()));
}

TEST(LVBlockList, ReadersOnOtherThreadsTestTheSnapshot)
{
    LVBlockList blocks;
    QHash<QString, QString> many;
    for (int i = 0; i < 1000; ++i)
        many.insert(QStringLiteral("uid-%1").arg(i), QString());
    // Readers and a writer at once: each test sees a whole snapshot.
    QFuture<int> readers = QtConcurrent::mappedReduced(
        QList<int>{0, 1, 2, 3}, [&](int) {
            int seen = 0;
            for (int i = 0; i < 20000; ++i)
                seen += blocks.isBlocked(QStringLiteral("uid-999"));
            return seen;
        },
        [](int &total, int seen) { total += seen; });
    for (int round = 0; round < 50; ++round)
        blocks.publish(round % 2 ? many : QHash<QString, QString>());
    readers.waitForFinished();
    blocks.publish(many);
    EXPECT_TRUE(blocks.isBlocked(QStringLiteral("uid-999")));
    QCoreApplication::sendPostedEvents();
}
