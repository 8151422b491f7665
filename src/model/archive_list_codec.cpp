#include "model/archive_list_codec.h"

#include "model/json_fields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}
} // namespace

ArchiveListCodec::Decoded ArchiveListCodec::decode(const QByteArray &stored)
{
    Decoded decoded;
    decoded.list = StoredJson::decodeList<Archive>(stored, [&](const QJsonValue &element) -> std::optional<Archive> {
        std::optional<Archive> archive = JsonFields::typedElement<Archive>(element);
        if (archive) {
            // Encoded again rather than copied from the stored text, so the next
            // save writes exactly this program's form.
            decoded.codec.m_encodedEvents.insert(
                archive->id, {archive->archiveEvents, compact(JsonFields::listToJson(archive->archiveEvents))});
        }
        return archive;
    });
    return decoded;
}

QByteArray ArchiveListCodec::encode(const QList<Archive> &archives)
{
    QHash<QUuid, EncodedEvents> encodedNow;
    QByteArray out("[");
    for (const Archive &archive : archives) {
        QByteArray events;
        const auto cached = m_encodedEvents.constFind(archive.id);
        if (cached != m_encodedEvents.cend() && cached->events.isSharedWith(archive.archiveEvents))
            events = cached->json;
        else
            events = compact(JsonFields::listToJson(archive.archiveEvents));
        encodedNow.insert(archive.id, {archive.archiveEvents, events});

        Archive withoutEvents = archive;
        withoutEvents.archiveEvents.clear();
        QJsonObject fields = withoutEvents.toJson();
        fields.remove(Archive::archiveEventsKey);
        QByteArray object = QJsonDocument(fields).toJson(QJsonDocument::Compact);
        object.chop(1); // the closing brace: the events go in last
        if (out.size() > 1)
            out += ',';
        out += object + ",\"" + Archive::archiveEventsKey.latin1() + "\":" + events + '}';
    }
    out += ']';
    m_encodedEvents = std::move(encodedNow);
    return out;
}
