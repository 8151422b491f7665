#include "platform/request_log_text.h"

#include <QStringList>

namespace {
// Longer than any word of the services' paths and shorter than the ids and
// keys that share those paths.
constexpr qsizetype longestWord = 24;

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isServiceWord(QStringView segment)
{
    if (segment.endsWith(u".json"))
        segment.chop(5);
    if (segment.isEmpty() || segment.size() > longestWord)
        return false;
    qsizetype letters = 0;
    while (letters < segment.size() && (isLetter(segment[letters]) || segment[letters] == u'_'))
        ++letters;
    const QStringView word = segment.first(letters);
    if (word.isEmpty() || !isLetter(word.front()) || word.count(u'_') > 1)
        return false;
    for (const QChar c : segment.sliced(letters)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

QString requestLogText(QByteArrayView method, const QUrl &url)
{
    QStringList shown;
    for (const QString &segment : url.path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts))
        shown.append(isServiceWord(segment) ? segment : QStringLiteral("…"));
    return QString::fromLatin1(method) + u' ' + url.host() + u'/' + shown.join(u'/');
}
