#include "gates/gate_keys.h"

#include "platform/horizontal_trim.h"

#include <QTextBoundaryFinder>

namespace {

char32_t firstCodePoint(QStringView character)
{
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        return QChar::surrogateToUcs4(character[0], character[1]);
    return character[0].unicode();
}

// A character is what the reader sees as one (a letter with its accents is
// one), judged by its first code point, so each becomes one "_" at most.
template <typename Keep>
QString keyOf(const QString &text, Keep keep)
{
    QString key;
    key.reserve(text.size());
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = graphemes.toNextBoundary(); end > start; start = end, end = graphemes.toNextBoundary()) {
        const QStringView character = QStringView(text).sliced(start, end - start);
        if (keep(firstCodePoint(character)))
            key += character;
        else
            key += u'_';
    }
    return key;
}

bool isLetterOrNumber(char32_t c)
{
    return QChar::isLetterOrNumber(c);
}

} // namespace

namespace GateKeys {

QString emailKey(const QString &email)
{
    return keyOf(trimmedHorizontal(email.toLower()), isLetterOrNumber);
}

QString archiveKey(const QString &text)
{
    return keyOf(text, [](char32_t c) { return isLetterOrNumber(c) || c == U'-' || c == U'_'; });
}

} // namespace GateKeys
