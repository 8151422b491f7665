#pragma once

#include "model/archive.h"
#include "model/stored_json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

// The stored form of one archive list (a JSON array of archives). Event lists
// make up nearly all of it, so each archive's encoded events are kept and
// reused while its event list is unchanged: an unchanged list still shares its
// data with the copy kept here, since a QList detaches on any write. A save
// after editing one archive thus re-encodes only that archive's events.
class ArchiveListCodec {
public:
    struct Decoded;

    // Pure: may run on a worker thread. Also primes the codec of the result
    // with the events as they were read.
    static Decoded decode(const QByteArray &stored);
    QByteArray encode(const QList<Archive> &archives);

private:
    struct EncodedEvents {
        QList<ArchiveEvent> events;
        QByteArray json;
    };
    QHash<QUuid, EncodedEvents> m_encodedEvents;
};

struct ArchiveListCodec::Decoded {
    StoredJson::DecodedList<Archive> list;
    ArchiveListCodec codec;
};
