#include "state_files.h"

#include "database_tree.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>

void StateFiles::setFolder(const QString &folder)
{
    m_folder = folder;
    if (enabled())
        QDir().mkpath(QDir(m_folder).filePath(QStringLiteral("drive")));
}

QByteArray StateFiles::read(const QString &name) const
{
    if (!enabled())
        return {};
    QFile file(QDir(m_folder).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void StateFiles::write(const QString &name, const QByteArray &bytes) const
{
    if (!enabled())
        return;
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::fprintf(stderr, "loomvale-devcloud: could not write %s\n", qPrintable(file.fileName()));
}

QJsonValue StateFiles::loadDatabase() const
{
    return parseJson(read(QStringLiteral("database.json"))).value_or(QJsonValue::Null);
}

QJsonObject StateFiles::loadCredentials() const
{
    return QJsonDocument::fromJson(read(QStringLiteral("credentials.json"))).object();
}

QJsonArray StateFiles::loadDriveIndex() const
{
    return QJsonDocument::fromJson(read(QStringLiteral("drive/index.json"))).array();
}

QByteArray StateFiles::loadDriveContent(const QString &fileId) const
{
    return read(QStringLiteral("drive/") + fileId + QStringLiteral(".bin"));
}

void StateFiles::saveDatabase(const QJsonValue &root) const
{
    write(QStringLiteral("database.json"), jsonText(root));
}

void StateFiles::saveCredentials(const QJsonObject &credentials) const
{
    write(QStringLiteral("credentials.json"), QJsonDocument(credentials).toJson(QJsonDocument::Compact));
}

void StateFiles::saveDriveIndex(const QJsonArray &index) const
{
    write(QStringLiteral("drive/index.json"), QJsonDocument(index).toJson(QJsonDocument::Compact));
}

void StateFiles::saveDriveContent(const QString &fileId, const QByteArray &content) const
{
    write(QStringLiteral("drive/") + fileId + QStringLiteral(".bin"), content);
}
