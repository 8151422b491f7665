#include "platform/private_temp_folder.h"

#include <QDir>
#include <QUuid>

#include <stdlib.h>
#include <unistd.h>

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::create()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/loomvale-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return nullptr;
    return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(QFile::decodeName(pattern)));
}

PrivateTempFolder::PrivateTempFolder(QString path)
    : m_path(std::move(path))
{
}

PrivateTempFolder::~PrivateTempFolder()
{
    QDir(m_path).removeRecursively();
}

namespace {
QString freshName(const QString &folder, const QString &suffix)
{
    return folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffix;
}
} // namespace

std::unique_ptr<QFile> PrivateTempFolder::createFile(const QString &suffix) const
{
    auto file = std::make_unique<QFile>(freshName(m_path, suffix));
    // NewOnly is O_CREAT | O_EXCL: an existing file or link there is never opened.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return nullptr;
    return file;
}

std::optional<QString> PrivateTempFolder::createLink(const QByteArray &target, const QString &suffix) const
{
    const QString link = freshName(m_path, suffix);
    // symlink() never replaces what is there already.
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
        return std::nullopt;
    return link;
}
