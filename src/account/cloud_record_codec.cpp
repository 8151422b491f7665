#include "account/cloud_record_codec.h"

#include <QJsonDocument>

#include <algorithm>

namespace CloudRecordCodec {
namespace {

template <typename T>
DecodedList decodeLenient(const QJsonArray &array, std::optional<QList<T>> &out)
{
    DecodedList decoded;
    QList<T> list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (element.isNull())
            continue;
        std::optional<T> entry = element.isObject() ? T::fromJson(element.toObject()) : std::nullopt;
        if (entry)
            list.append(std::move(*entry));
        else
            decoded.kept.append(element);
    }
    out = std::move(list);
    return decoded;
}

DecodedList decodeStrict(const QJsonArray &array, std::optional<QStringList> &out)
{
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return DecodedList{.readable = false};
        list.append(element.toString());
    }
    out = std::move(list);
    return {};
}

QList<ArchiveEvent> datedOnly(QList<ArchiveEvent> events)
{
    events.removeIf([](const ArchiveEvent &event) { return !event.hasReadableDate(); });
    return events;
}

template <typename T, typename Encode>
QJsonArray arrayOf(const QList<T> &items, Encode encode)
{
    QJsonArray array;
    for (const T &item : items) {
        if (std::optional<QJsonObject> object = encode(item))
            array.append(*object);
    }
    return array;
}

} // namespace

DecodedList decodeInto(CloudUserData &record, CloudList list, const QByteArray &body)
{
    if (body == "null")
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return DecodedList{.readable = false};
    const QJsonArray array = document.array();
    switch (list) {
    case CloudList::events:
        return decodeLenient(array, record.events);
    case CloudList::ownedArchives:
        return decodeLenient(array, record.ownedArchives);
    case CloudList::contributions:
        return decodeLenient(array, record.contributions);
    case CloudList::uploadHistory:
        return decodeStrict(array, record.uploadHistory);
    }
    Q_UNREACHABLE();
}

QByteArray encode(const CloudUserData &record, CloudList list, const QJsonArray &kept)
{
    QJsonArray array;
    switch (list) {
    case CloudList::events:
        array = arrayOf(record.events.value_or(QList<ConcertShow>()), [](const ConcertShow &show) {
            return show.date.isValid() ? std::optional(show.toJson()) : std::nullopt;
        });
        break;
    case CloudList::ownedArchives:
        array = arrayOf(record.ownedArchives.value_or(QList<Archive>()), [](Archive archive) {
            archive.archiveEvents = datedOnly(std::move(archive.archiveEvents));
            return std::optional(archive.toJson());
        });
        break;
    case CloudList::contributions:
        array = arrayOf(record.contributions.value_or(QList<CloudContribution>()), [](CloudContribution entry) {
            entry.record.archiveEvents = datedOnly(std::move(entry.record.archiveEvents));
            return std::optional(entry.toJson());
        });
        break;
    case CloudList::uploadHistory:
        array = QJsonArray::fromStringList(record.uploadHistory.value_or(QStringList()));
        break;
    }
    for (const QJsonValue &entry : kept)
        array.append(entry);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace CloudRecordCodec
