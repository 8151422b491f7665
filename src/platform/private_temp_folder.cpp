#include "platform/private_temp_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QUuid>

#include <cerrno>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool processIsGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// A real folder (no link) of this user's.
bool isOwnFolder(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode)
           && info.st_uid == ::getuid();
}
} // namespace

QString PrivateTempFolder::namePrefix(qint64 pid)
{
    return QStringLiteral("loomvale-%1-").arg(pid);
}

void PrivateTempFolder::removeLeftovers()
{
    static const QRegularExpression name(QStringLiteral("^loomvale-(\\d+)-[A-Za-z0-9]{6}$"));
    const QDir temp(QDir::tempPath());
    const QStringList candidates = temp.entryList({QStringLiteral("loomvale-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : candidates) {
        const QRegularExpressionMatch match = name.match(entry);
        bool ok = false;
        const qint64 pid = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
        const QString path = temp.filePath(entry);
        if (ok && pid > 0 && pid != QCoreApplication::applicationPid() && processIsGone(pid) && isOwnFolder(path))
            QDir(path).removeRecursively();
    }
}

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::create()
{
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + u'/' + namePrefix(QCoreApplication::applicationPid())
                                           + QStringLiteral("XXXXXX"));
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
