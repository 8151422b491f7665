// Invite codes: their normalisation and the making of new ones.
#include "invites/firebase_invite_service.h"

#include "platform/secure_random.h"

#include <QTextBoundaryFinder>

#include <iterator>

namespace {

constexpr int letterGroupSize = 4;
// A to Z without I and O, which read like 1 and 0.
constexpr char16_t randomLetterAlphabet[] = u"ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int randomLetterCount = std::size(randomLetterAlphabet) - 1;

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Alphabetic: letters of any script and letter-like numerals (Ⅻ).
bool isAlphabetic(char32_t scalar)
{
    return QChar::isLetter(scalar) || QChar::category(scalar) == QChar::Number_Letter;
}

// The first `count` characters (grapheme clusters) of the text whose first
// scalar is alphabetic, so accents and combining marks stay with their letter.
QString leadingLetters(const QString &text, int count)
{
    QString letters;
    int taken = 0;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (taken < count && clusters.toNextBoundary() != -1) {
        const qsizetype end = clusters.position();
        const QStringView cluster = QStringView(text).sliced(start, end - start);
        start = end;
        if (!cluster.isEmpty() && isAlphabetic(cluster.toUcs4().constFirst())) {
            letters += cluster;
            ++taken;
        }
    }
    return letters + QString(count - taken, u'X');
}

} // namespace

QString FirebaseInviteService::normalizedCode(const QString &code)
{
    const QString upper = code.toUpper();
    qsizetype start = 0;
    qsizetype end = upper.size();
    while (start < end && isHorizontalSpace(upper[start]))
        ++start;
    while (end > start && isHorizontalSpace(upper[end - 1]))
        --end;
    return upper.sliced(start, end - start);
}

QString FirebaseInviteService::generateCode(const QString &archiveName)
{
    const QString letters =
        archiveName.isEmpty() ? randomCodeLetters(letterGroupSize) : leadingLetters(archiveName.toUpper(), letterGroupSize);
    const QString digits = QString::asprintf("%04d", int(SecureRandom::uniform(10000)));
    return QStringLiteral("TAVR-") + letters + u'-' + digits;
}

QString FirebaseInviteService::randomCodeLetters(int count)
{
    QString letters;
    letters.reserve(count);
    for (int i = 0; i < count; ++i)
        letters += QChar(randomLetterAlphabet[SecureRandom::uniform(randomLetterCount)]);
    return letters;
}
