#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The data folder that keeps the database tree, the accounts and tokens and
// the Drive files across restarts. Every file is replaced atomically. Without
// a folder nothing is kept and every load is empty.
class StateFiles {
public:
    void setFolder(const QString &folder);
    bool enabled() const { return !m_folder.isEmpty(); }

    QJsonValue loadDatabase() const;
    QJsonObject loadCredentials() const;
    QJsonArray loadDriveIndex() const;
    QByteArray loadDriveContent(const QString &fileId) const;

    void saveDatabase(const QJsonValue &root) const;
    void saveCredentials(const QJsonObject &credentials) const;
    void saveDriveIndex(const QJsonArray &index) const;
    void saveDriveContent(const QString &fileId, const QByteArray &content) const;

private:
    QByteArray read(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QString m_folder;
};
