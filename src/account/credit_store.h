#pragma once

#include "platform/database_path.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class Clock;
class DatabaseClient;

// The photo credit one user chooses for what they send: a display name, an
// Instagram and a TikTok handle, or no credit at all. One record per user
// under "credit_profiles/<record key>" {"name","ig","tiktok","credit",
// "updatedAt"}. Each card host owns its own store; nothing is kept on this
// computer. Credits are shown publicly, so a save refuses values that look
// like an e-mail address while crediting is on. Lives on the GUI thread.
class CreditStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString ig READ ig WRITE setIg NOTIFY igChanged)
    Q_PROPERTY(QString tiktok READ tiktok WRITE setTiktok NOTIFY tiktokChanged)
    Q_PROPERTY(bool credit READ credit WRITE setCredit NOTIFY creditChanged)
    Q_PROPERTY(bool hadSaved READ hadSaved NOTIFY hadSavedChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)

public:
    static constexpr qsizetype longestName = 80;
    static constexpr qsizetype longestHandle = 60;
    static inline const QString emailRefusedText = QStringLiteral(
        "That looks like an email address. Credits are shown publicly, so use your name or handles instead.");
    static inline const QString uploadSaveFailedText = QStringLiteral(
        "We couldn't save your credit, so nothing was uploaded yet. Check your connection and click Upload again.");
    static inline const QString saveFailedText =
        QStringLiteral("We couldn't save your credit. Check your connection and try again.");

    CreditStore(DatabaseClient &database, Clock &clock, QObject *parent = nullptr);

    // What the user typed (the handles after a load read "@" and the stored handle).
    QString name() const { return m_name; }
    QString ig() const { return m_ig; }
    QString tiktok() const { return m_tiktok; }
    // "Credit me" (true) or "Go uncredited".
    bool credit() const { return m_credit; }
    void setName(const QString &name);
    void setIg(const QString &ig);
    void setTiktok(const QString &tiktok);
    void setCredit(bool credit);

    // The last load found a record with a name or a handle.
    bool hadSaved() const { return m_hadSaved; }
    // A write of the record is under way; hosts disable Save and Upload meanwhile.
    bool saving() const { return m_saving; }
    // Why the last save was refused or failed.
    std::optional<QString> error() const { return m_error; }

    // Fills the fields from the user's record. Fetches one user at most once
    // per store, whatever came of it; every failure is silent.
    QCoro::Task<> load(QString uid);
    // Makes the user's record hold the cleaned fields: true when it does
    // (written, or nothing needed writing), false with `error` set when the
    // values were refused or the write failed. `beforeUpload` only picks the
    // failure text: the caller uploads nothing on false.
    QCoro::Task<bool> save(QString uid, bool beforeUpload);
    // Empties the texts and the "last time" note; writes nothing.
    void clear();

    bool hasAnyCredit() const;
    // The credit as the public sees it: the handles ("@a (IG) · @b (TikTok)"),
    // else the name.
    QString creditLine() const;

    // A handle or a profile address reduced to the bare handle: trimmed, the
    // part after an Instagram or TikTok profile prefix up to "/", "?" or "#",
    // without leading "@" or any white space, at most 60 characters.
    static QString normalizeHandle(const QString &text);
    // The name trimmed, at most 80 characters.
    static QString cleanName(const QString &text);
    // The uid lower-cased, each character other than one ASCII letter or
    // digit as "_".
    static QString recordKey(const QString &uid);
    static DatabasePath recordPath(const QString &uid);

Q_SIGNALS:
    void nameChanged();
    void igChanged();
    void tiktokChanged();
    void creditChanged();
    void hadSavedChanged();
    void savingChanged();
    void errorChanged();

private:
    struct Values {
        QString name;
        QString ig;
        QString tiktok;
        bool credit = true;
        friend bool operator==(const Values &, const Values &) = default;
    };
    Values cleanedValues() const;
    void setHadSaved(bool value);
    void setSaving(bool value);
    void setError(const std::optional<QString> &text);

    DatabaseClient &m_database;
    Clock &m_clock;
    QString m_name;
    QString m_ig;
    QString m_tiktok;
    bool m_credit = true;
    bool m_hadSaved = false;
    bool m_saving = false;
    std::optional<QString> m_error;
    // What the database is known to hold, once a load read it or a save wrote it.
    std::optional<Values> m_saved;
    std::optional<QString> m_loadedFor;
};
