#include "platform/private_temp_folder.h"

#include <QDir>
#include <QUuid>

#include <fcntl.h>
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

std::unique_ptr<QFile> PrivateTempFolder::createFile(const QString &suffix) const
{
    const QString path = m_path + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + suffix;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(path);
        return nullptr;
    }
    return file;
}
