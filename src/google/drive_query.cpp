#include "google/drive_query.h"

#include <QUrl>

namespace DriveQuery {

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    return out;
}

QByteArray encoded(const QString &query)
{
    return QUrl::toPercentEncoding(query);
}

bool isDriveId(const QString &id)
{
    if (id.isEmpty() || id.size() > 256)
        return false;
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                             || u == u'-' || u == u'_';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace DriveQuery
