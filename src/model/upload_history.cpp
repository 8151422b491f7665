#include "model/upload_history.h"

#include "model/app_calendar.h"
#include "model/json_fields.h"
#include "model/stored_json.h"
#include "platform/user_defaults.h"

namespace {
const QString kSeparator = QStringLiteral("::");

QJsonArray textArray(const QSet<QString> &entries)
{
    QJsonArray array;
    for (const QString &entry : entries)
        array.append(entry);
    return array;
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
    emit uploadedSetChanged();
}

void UploadHistory::setYearSet(const QSet<QString> &entries)
{
    if (m_yearSet == entries)
        return;
    m_yearSet = entries;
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
    QSet<QString> uploaded = m_uploadedSet;
    QSet<QString> years = m_yearSet;
    for (const MatchedPhoto &item : items) {
        uploaded.insert(uploadEntry(item, destination));
        years.insert(uploadYearEntry(eventYear(item.show), destination));
    }
    setUploadedSet(uploaded);
    setYearSet(years);
    save();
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
    StoredJson::saveArray(m_defaults, storageKey, textArray(m_uploadedSet));
    StoredJson::saveArray(m_defaults, yearStorageKey, textArray(m_yearSet));
}

void UploadHistory::load()
{
    if (std::optional<QSet<QString>> uploaded = loadTextSet(m_defaults, storageKey))
        setUploadedSet(*uploaded);
    if (std::optional<QSet<QString>> years = loadTextSet(m_defaults, yearStorageKey))
        setYearSet(*years);
}
