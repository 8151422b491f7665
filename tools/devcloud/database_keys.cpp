#include "database_keys.h"

#include <QTextBoundaryFinder>

namespace {

constexpr qsizetype kLongestKeyBytes = 768;

char32_t firstCodePoint(QStringView character)
{
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// One character as the reader sees it (a letter with its accents, a pair of
// surrogates) stays or becomes one "_", judged by its first code point: the
// client keys the records it reads the same way.
QString keyOf(const QString &text, bool keepHyphen)
{
    QString key;
    key.reserve(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > start; start = end, end = graphemes.toNextBoundary()) {
        const QStringView character = QStringView(text).sliced(start, end - start);
        const char32_t first = firstCodePoint(character);
        if (QChar::isLetterOrNumber(first) || (keepHyphen && first == U'-'))
            key += character;
        else
            key += u'_';
    }
    return key;
}

// Spaces and tabs only: a line break at the end of an address stays and becomes "_".
QString trimmedHorizontal(const QString &text)
{
    const auto horizontal = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && horizontal(text[start]))
        ++start;
    while (end > start && horizontal(text[end - 1]))
        --end;
    return text.sliced(start, end - start);
}

} // namespace

namespace DatabaseKeys {

QString creditProfileKey(const QString &uid)
{
    const QString lower = uid.toLower();
    QString key;
    key.reserve(lower.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > start; start = end, end = graphemes.toNextBoundary()) {
        const bool asciiAlnum = end - start == 1
            && ((lower[start] >= u'a' && lower[start] <= u'z') || (lower[start] >= u'0' && lower[start] <= u'9'));
        key += asciiAlnum ? lower[start] : QChar(u'_');
    }
    return key;
}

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
    return keyOf(trimmedHorizontal(email.toLower()), false);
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
