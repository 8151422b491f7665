#include "database_keys.h"

namespace {

constexpr qsizetype kLongestKeyBytes = 768;

QString keyOf(const QString &text, bool keepHyphen)
{
    QString key;
    key.reserve(text.size());
    for (const QChar c : text)
        key += c.isLetterOrNumber() || (keepHyphen && c == u'-') ? c : u'_';
    return key;
}

} // namespace

namespace DatabaseKeys {

bool isValid(const QString &key)
{
    if (key.isEmpty() || utf8Size(key) > kLongestKeyBytes)
        return false;
    return std::none_of(key.begin(), key.end(), [](QChar c) {
        return c == u'.' || c == u'$' || c == u'#' || c == u'[' || c == u']' || c == u'/' || c.unicode() < 0x20
               || c.unicode() == 0x7f;
    });
}

QString safeKey(const QString &text)
{
    return keyOf(text, true);
}

QString emailKey(const QString &email)
{
    return keyOf(email.trimmed().toLower(), false);
}

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80)
            bytes += 1;
        else if (unit < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            bytes += 4, ++i;
        else
            bytes += 3;
    }
    return bytes;
}

} // namespace DatabaseKeys
