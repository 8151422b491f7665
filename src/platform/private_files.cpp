#include "platform/private_files.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFiles {

bool makeFolder(const QString &base, const QString &relative)
{
    if (!QDir().mkpath(base))
        return false;
    QString path = QDir(base).absolutePath();
    for (const QString &name : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + name;
        const QByteArray local = QFile::encodeName(path);
        if (::mkdir(local.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        struct stat status {};
        // Never a link: chmod would change whatever it points at.
        if (::lstat(local.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        if ((status.st_mode & 07777) != 0700 && ::chmod(local.constData(), 0700) != 0)
            return false;
    }
    return true;
}

bool restrict(QFileDevice &file)
{
    return file.setPermissions(filePermissions);
}

bool makeFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0)
        return false;
    const bool restricted = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return restricted;
}

} // namespace PrivateFiles
