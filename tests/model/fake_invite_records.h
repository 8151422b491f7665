#pragma once

#include "invites/invite_error.h"
#include "model/invite_record_store.h"

#include <QCoroSignal>
#include <QCoreApplication>
#include <QHash>
#include <QObject>

// Invite records held in memory. Look-ups and writes can be held until the
// test releases them, and writes can be made to fail, so the archive manager's
// waits and retries can be driven step by step.
class FakeInviteRecords : public QObject, public InviteRecordStore {
    Q_OBJECT

public:
    struct Write {
        QString code;
        QList<ArchiveEvent> upserts;
        QList<QUuid> removed;
    };

    QHash<QString, ArchiveInvite> invites; // by upper-case code
    QList<Write> writes;
    int lookups = 0;
    bool holdLookups = false;
    bool holdWrites = false;
    int failingWrites = 0; // how many of the next writes fail

    QCoro::Task<ArchiveInvite> lookupInvite(QString code) override
    {
        ++lookups;
        if (holdLookups)
            co_await qCoro(this, &FakeInviteRecords::released);
        const auto found = invites.constFind(code.trimmed().toUpper());
        if (found == invites.cend())
            throw InviteError(InviteError::Code::codeNotFound);
        co_return *found;
    }

    QCoro::Task<> updateEvents(QString code, RecordEdits edits) override
    {
        writes.append({code, edits.upserts, edits.removedList()});
        if (holdWrites)
            co_await qCoro(this, &FakeInviteRecords::released);
        if (failingWrites > 0) {
            --failingWrites;
            throw InviteError(InviteError::Code::writeFailed);
        }
    }

    // Lets every held call go on, and runs the event loop until they settle.
    void release()
    {
        holdLookups = holdWrites = false;
        emit released();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

signals:
    void released();
};
