#pragma once

#include "model/matched_photo.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class UserDefaults;

// Which items went to which destination, and in which years the user
// uploaded to or searched for an archive, kept in the user defaults. Entries
// are exact texts joined with "::":
//   upload      <item id>::<destination key>
//   upload year up::<year>::<destination key>
//   search year scan::<year>::<key>
// Lives on the GUI thread.
class UploadHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSet<QString> uploadedSet READ uploadedSet WRITE setUploadedSet NOTIFY uploadedSetChanged)
    Q_PROPERTY(QSet<QString> yearSet READ yearSet WRITE setYearSet NOTIFY yearSetChanged)

public:
    static inline const QString storageKey = QStringLiteral("Tavrin_UploadHistory");
    static inline const QString yearStorageKey = QStringLiteral("Tavrin_YearActivity");

    explicit UploadHistory(UserDefaults &defaults, QObject *parent = nullptr);

    QSet<QString> uploadedSet() const { return m_uploadedSet; }
    QSet<QString> yearSet() const { return m_yearSet; }
    // Other parts change the sets directly and then call save().
    void setUploadedSet(const QSet<QString> &entries);
    void setYearSet(const QSet<QString> &entries);

    // How many of the items (counted as listed) were already sent there.
    int countAlreadyUploaded(const QList<MatchedPhoto> &items, const QString &destination) const;
    // Records each item and its event's year for the destination, then saves
    // what is new.
    void markUploaded(const QList<MatchedPhoto> &items, const QString &destination);
    // The same for items known only by their ids (`itemId`), all of one event.
    void markUploaded(const QStringList &itemIds, const ConcertShow &show, const QString &destination);
    // Records the years as searched for the key, then saves; no years, no save.
    void recordScan(const QSet<QString> &years, const QString &key);
    bool wasScanned(const QString &year, const QString &key) const;
    // Adds upload entries kept elsewhere (the cloud record); saves when the set grew.
    void mergeUploaded(const QStringList &entries);

    void save();
    void load();

    // "file:<sha256>" for a file, so the same bytes count wherever they lie;
    // otherwise the Photos asset's local identifier.
    static QString itemId(const MatchedPhoto &item);
    static QString uploadEntry(const MatchedPhoto &item, const QString &destination);
    // The event's year in the event calendar, or "Undated" for an all-time
    // event or one whose day is unknown.
    static QString eventYear(const ConcertShow &show);
    static QString uploadYearEntry(const QString &year, const QString &destination);
    static QString scanYearEntry(const QString &year, const QString &key);

signals:
    void uploadedSetChanged();
    void yearSetChanged();

private:
    // Stores the set by appending what was added to its last saved array;
    // encodes it whole when nothing was saved since it was last replaced.
    void saveGrowth(const QString &key, const QSet<QString> &entries, QByteArray &saved, const QStringList &added);
    // Adds the entries not yet held, then tells and saves what is new.
    void addEntries(const QStringList &uploads, const QStringList &years);

    UserDefaults &m_defaults;
    QSet<QString> m_uploadedSet;
    QSet<QString> m_yearSet;
    // The compact JSON array last stored for each set, empty when the set was
    // replaced since; kept only while it holds exactly the set's entries.
    QByteArray m_savedUploads;
    QByteArray m_savedYears;
};
