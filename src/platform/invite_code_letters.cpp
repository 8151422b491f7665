#include "platform/invite_code_letters.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace InviteCodeLetters {
namespace {

// The characters of the text, each one grapheme cluster. Clusters are found
// afresh in every text, so letters that were apart in a name and join once
// put side by side (a mark after a line break) count as one character.
QList<QStringView> characters(QStringView text)
{
    QList<QStringView> out;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype start = 0;
    while (boundaries.toNextBoundary() != -1) {
        const qsizetype end = boundaries.position();
        out.append(text.sliced(start, end - start));
        start = end;
    }
    return out;
}

bool isLetter(QStringView character)
{
    // Letters and letter numbers are Alphabetic by definition; the property
    // adds some marks and symbols (Ⓐ), which only the pattern knows.
    const bool pair = character.size() >= 2 && character[0].isHighSurrogate() && character[1].isLowSurrogate();
    const char32_t first = pair ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    if (QChar::isLetter(first) || QChar::category(first) == QChar::Number_Letter)
        return true;
    static const QRegularExpression alphabetic(QStringLiteral("\\A\\p{Alphabetic}"));
    return alphabetic.match(character).hasMatch();
}

QString lettersOf(QStringView text)
{
    QString letters;
    for (QStringView character : characters(text)) {
        if (isLetter(character))
            letters += character;
    }
    return letters;
}

} // namespace

QString groupFromName(const QString &name)
{
    const QString letters = lettersOf(name.toUpper());
    QString group;
    for (QStringView character : characters(letters).mid(0, groupSize))
        group += character;
    // A few letters (the Malayalam dot reph) join the character after them,
    // so an X does not always add one: count again after padding.
    for (qsizetype count = characters(group).size(); count < groupSize; count = characters(group).size())
        group += QString(groupSize - count, u'X');
    return group;
}

bool isGroup(const QString &text)
{
    return characters(text).size() == groupSize && lettersOf(text) == text && text.toUpper() == text;
}

} // namespace InviteCodeLetters
