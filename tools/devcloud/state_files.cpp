#include "state_files.h"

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

std::optional<QByteArray> StateFiles::read(const QString &name) const
{
    if (!enabled())
        return std::nullopt;
    QFile file(QDir(m_folder).filePath(name));
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw StateFileError(file.fileName() + QStringLiteral(" can't be opened"));
    return file.readAll();
}

QJsonDocument StateFiles::readDocument(const QString &name) const
{
    const auto bytes = read(name);
    if (!bytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw StateFileError(QDir(m_folder).filePath(name) + QStringLiteral(" is not readable JSON (")
                             + error.errorString() + u')');
    return document;
}

void StateFiles::write(const QString &name, const QByteArray &bytes) const
{
    if (!enabled())
        return;
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::fprintf(stderr, "loomvale-devcloud: could not write %s\n", qPrintable(file.fileName()));
}

QJsonObject StateFiles::loadCredentials() const
{
    return readDocument(QStringLiteral("credentials.json")).object();
}

QJsonArray StateFiles::loadDriveIndex() const
{
    return readDocument(QStringLiteral("drive/index.json")).array();
}

QByteArray StateFiles::loadDriveContent(const QString &fileId) const
{
    const QString name = QStringLiteral("drive/") + fileId + QStringLiteral(".bin");
    const auto content = read(name);
    if (!content)
        throw StateFileError(QDir(m_folder).filePath(name) + QStringLiteral(" is missing"));
    return *content;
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
