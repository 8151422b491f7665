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
    // so an X does not always add one: count again after each.
    while (characters(group).size() < groupSize)
        group += u'X';
    return group;
}

bool isGroup(const QString &text)
{
    return characters(text).size() == groupSize && lettersOf(text) == text && text.toUpper() == text;
}

} // namespace InviteCodeLetters
