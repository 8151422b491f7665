/*
 * Turns one list of the cloud record at a time into JSON text and back. Decoding parses the reply
 * body and picks a rule by list: the three lists of objects set aside each entry that fails and
 * keep the rest, while the upload history is refused as a whole on one bad entry. Encoding writes
 * the record's own entries first and then those set aside, so a caller must pass the kept array
 * from the read into the matching write or those entries vanish from the stored list.
 */
#include "account/cloud_record_codec.h"

#include <QJsonDocument>

#include <algorithm>

namespace CloudRecordCodec {
namespace {

DecodedList unreadableList()
{
    DecodedList decoded;
    decoded.readable = false;
    return decoded;
}

// For example, an array holding one good object, a null and the number 5 gives a list of one entry
// and a kept array of just the 5.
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
    // Set even when no entry decoded: a readable array gives a present, possibly empty list, which
    // differs from an absent one.
    out = std::move(list);
    return decoded;
}

// A null element fails the list here, unlike in decodeLenient. The record's list is assigned after
// the loop, so a failure leaves it untouched.
DecodedList decodeStrict(const QJsonArray &array, std::optional<QStringList> &out)
{
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue &element : array) {
        if (!element.isString())
            return unreadableList();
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

QByteArray compact(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A JSON document holds only an object or an array at its top, so a plain value is wrapped and
    // the brackets cut off again: 5 becomes "[5]", then "[5", then "5".
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).chopped(1).sliced(1);
}

// A JSON array written element by element: a record list of tens of
// megabytes is never built as one JSON container.
class ArrayText {
public:
    void append(const QByteArray &element)
    {
        // The text starts as "[", so a size of 1 means no element has been written yet and no
        // comma is due.
        m_text += m_text.size() > 1 ? "," : "";
        m_text += element;
    }
    QByteArray close() { return m_text + ']'; }

private:
    QByteArray m_text = "[";
};

template <typename T, typename Encode>
void appendAll(ArrayText &array, const QList<T> &items, Encode encode)
{
    for (const T &item : items) {
        // An encoder that returns nothing leaves its item out of the text.
        if (std::optional<QJsonObject> object = encode(item))
            array.append(QJsonDocument(*object).toJson(QJsonDocument::Compact));
    }
}

} // namespace

DecodedList decodeInto(CloudUserData &record, CloudList list, const QByteArray &body)
{
    // Tested before parsing, since a body that isn't an array would otherwise count as unreadable.
    if (body == "null")
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return unreadableList();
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
    // Each list returns above; a new enumerator needs its own case, since reaching this point is
    // undefined behaviour.
    Q_UNREACHABLE();
}

QByteArray encode(const CloudUserData &record, CloudList list, const QJsonArray &kept)
{
    ArrayText array;
    switch (list) {
    case CloudList::events:
        appendAll(array, record.events.value_or(QList<ConcertShow>()), [](const ConcertShow &show) {
            return show.date.isValid() ? std::optional(show.toJson()) : std::nullopt;
        });
        break;
    case CloudList::ownedArchives:
        // The archive is taken by value, so dropping undated events changes the copy and not the
        // record. The archive itself is written even if no event is left.
        appendAll(array, record.ownedArchives.value_or(QList<Archive>()), [](Archive archive) {
            archive.archiveEvents = datedOnly(std::move(archive.archiveEvents));
            return std::optional(archive.toJson());
        });
        break;
    case CloudList::contributions:
        appendAll(array, record.contributions.value_or(QList<CloudContribution>()), [](CloudContribution entry) {
            entry.record.archiveEvents = datedOnly(std::move(entry.record.archiveEvents));
            return std::optional(entry.toJson());
        });
        break;
    case CloudList::uploadHistory:
        // The keys are encoded in one go and added as a single piece without brackets: ["a","b"]
        // goes in as "a","b", which reads as two elements of the outer array.
        if (const QStringList keys = record.uploadHistory.value_or(QStringList()); !keys.isEmpty())
            array.append(compact(QJsonArray::fromStringList(keys)).chopped(1).sliced(1));
        break;
    }
    for (const QJsonValue &entry : kept)
        array.append(compact(entry));
    return array.close();
}

} // namespace CloudRecordCodec
