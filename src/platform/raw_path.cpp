#include "platform/raw_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RawPath {

bool openRegularFile(const QByteArray &path, QFile &file)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString shown(QByteArrayView path)
{
    return QFile::decodeName(path.toByteArray());
}

QString shownFileName(QByteArrayView path)
{
    const QByteArray bytes = path.toByteArray();
    return shown(bytes.mid(bytes.lastIndexOf('/') + 1));
}

bool holdsAsText(const QByteArray &path)
{
    return QFile::encodeName(QFile::decodeName(path)) == path;
}

QUrl fileUrl(const QByteArray &path)
{
    return QUrl::fromEncoded(QByteArrayLiteral("file://") + path.toPercentEncoding("/"), QUrl::StrictMode);
}

} // namespace RawPath
