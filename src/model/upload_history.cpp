#include "model/upload_history.h"

#include "model/app_calendar.h"
#include "model/json_fields.h"
#include "model/stored_json.h"
#include "platform/user_defaults.h"

namespace {
const QString kSeparator = QStringLiteral("::");

template <typename Texts>
QByteArray encodedArray(const Texts &entries)
{
    QJsonArray array;
    for (const QString &entry : entries)
        array.append(entry);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// The compact JSON array with the texts added at its end, as if encoded whole.
QByteArray withAppended(const QByteArray &encoded, const QStringList &added)
{
    const QByteArray tail = encodedArray(added);
    if (encoded == "[]")
        return tail;
    return encoded.chopped(1) + ',' + tail.sliced(1);
}

std::optional<QSet<QString>> loadTextSet(UserDefaults &defaults, const QString &key)
{
    const std::optional<QList<QString>> texts =
        StoredJson::loadList<QString>(defaults, key, JsonFields::typed<QString>);
    if (!texts)
        return std::nullopt;
    return QSet<QString>(texts->cbegin(), texts->cend());
}
} // namespace

UploadHistory::UploadHistory(UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    load();
}

void UploadHistory::setUploadedSet(const QSet<QString> &entries)
{
    if (m_uploadedSet == entries)
        return;
    m_uploadedSet = entries;
    m_savedUploads.clear();
    emit uploadedSetChanged();
}

void UploadHistory::setYearSet(const QSet<QString> &entries)
{
    if (m_yearSet == entries)
        return;
    m_yearSet = entries;
    m_savedYears.clear();
    emit yearSetChanged();
}

QString UploadHistory::itemId(const MatchedPhoto &item)
{
    if (item.file)
        return QStringLiteral("file:") + item.file->sha256;
    return item.asset ? item.asset->localIdentifier : QString();
}

QString UploadHistory::uploadEntry(const MatchedPhoto &item, const QString &destination)
{
    return itemId(item) + kSeparator + destination;
}

QString UploadHistory::eventYear(const ConcertShow &show)
{
    if (show.allTime || !show.date.isValid())
        return QStringLiteral("Undated");
    return QString::number(appCalendar().year(show.date));
}

QString UploadHistory::uploadYearEntry(const QString &year, const QString &destination)
{
    return QStringLiteral("up") + kSeparator + year + kSeparator + destination;
}

QString UploadHistory::scanYearEntry(const QString &year, const QString &key)
{
    return QStringLiteral("scan") + kSeparator + year + kSeparator + key;
}

int UploadHistory::countAlreadyUploaded(const QList<MatchedPhoto> &items, const QString &destination) const
{
    int count = 0;
    for (const MatchedPhoto &item : items) {
        if (m_uploadedSet.contains(uploadEntry(item, destination)))
            ++count;
    }
    return count;
}

void UploadHistory::markUploaded(const QList<MatchedPhoto> &items, const QString &destination)
{
    QStringList uploads;
    QStringList years;
    for (const MatchedPhoto &item : items) {
        uploads.append(uploadEntry(item, destination));
        years.append(uploadYearEntry(eventYear(item.show), destination));
    }
    addEntries(uploads, years);
}

void UploadHistory::markUploaded(const QStringList &itemIds, const ConcertShow &show, const QString &destination)
{
    QStringList uploads;
    for (const QString &id : itemIds)
        uploads.append(id + kSeparator + destination);
    addEntries(uploads, {uploadYearEntry(eventYear(show), destination)});
}

void UploadHistory::addEntries(const QStringList &uploads, const QStringList &years)
{
    QStringList newUploads;
    QStringList newYears;
    for (const QString &entry : uploads) {
        if (!m_uploadedSet.contains(entry)) {
            m_uploadedSet.insert(entry);
            newUploads.append(entry);
        }
    }
    for (const QString &year : years) {
        if (!m_yearSet.contains(year)) {
            m_yearSet.insert(year);
            newYears.append(year);
        }
    }
    if (!newUploads.isEmpty())
        emit uploadedSetChanged();
    if (!newYears.isEmpty())
        emit yearSetChanged();
    saveGrowth(storageKey, m_uploadedSet, m_savedUploads, newUploads);
    saveGrowth(yearStorageKey, m_yearSet, m_savedYears, newYears);
}

void UploadHistory::recordScan(const QSet<QString> &years, const QString &key)
{
    if (years.isEmpty())
        return;
    QSet<QString> updated = m_yearSet;
    for (const QString &year : years)
        updated.insert(scanYearEntry(year, key));
    setYearSet(updated);
    save();
}

bool UploadHistory::wasScanned(const QString &year, const QString &key) const
{
    return m_yearSet.contains(scanYearEntry(year, key));
}

void UploadHistory::mergeUploaded(const QStringList &entries)
{
    QSet<QString> merged = m_uploadedSet;
    merged.unite(QSet<QString>(entries.cbegin(), entries.cend()));
    if (merged.size() == m_uploadedSet.size())
        return;
    setUploadedSet(merged);
    save();
}

void UploadHistory::save()
{
    m_savedUploads = encodedArray(m_uploadedSet);
    m_savedYears = encodedArray(m_yearSet);
    m_defaults.setData(storageKey, m_savedUploads);
    m_defaults.setData(yearStorageKey, m_savedYears);
}

// A history of a hundred thousand entries takes tens of milliseconds to
// encode, and an upload run marks items after every call: the new entries
// are appended to the array last saved instead.
void UploadHistory::saveGrowth(const QString &key, const QSet<QString> &entries, QByteArray &saved,
                               const QStringList &added)
{
    if (saved.isEmpty())
        saved = encodedArray(entries);
    else if (!added.isEmpty())
        saved = withAppended(saved, added);
    else
        return;
    m_defaults.setData(key, saved);
}

void UploadHistory::load()
{
    if (std::optional<QSet<QString>> uploaded = loadTextSet(m_defaults, storageKey))
        setUploadedSet(*uploaded);
    if (std::optional<QSet<QString>> years = loadTextSet(m_defaults, yearStorageKey))
        setYearSet(*years);
}
