#include "drive_page_token.h"

#include <QCryptographicHash>
#include <QList>

namespace {

constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray fingerprint(const QString &listing)
{
    return QCryptographicHash::hash(listing.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
}

} // namespace

namespace DrivePageToken {

QString make(qsizetype offset, const QString &listing)
{
    return QString::fromLatin1((QByteArray::number(offset) + '.' + fingerprint(listing)).toBase64(kEncoding));
}

std::optional<qsizetype> offsetOf(const QString &token, const QString &listing)
{
    const auto decoded =
        QByteArray::fromBase64Encoding(token.toLatin1(), kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QList<QByteArray> parts = decoded.decoded.split('.');
    bool isNumber = false;
    const qsizetype offset = parts.size() == 2 ? parts.first().toLongLong(&isNumber) : 0;
    if (!isNumber || offset < 1 || parts.last() != fingerprint(listing))
        return std::nullopt;
    return offset;
}

} // namespace DrivePageToken
