#include "invites/invite_codes.h"

#include "platform/invite_code_letters.h"
#include "platform/secure_random.h"

#include <iterator>

namespace {

// A to Z without I and O, which read like 1 and 0.
constexpr char16_t randomLetterAlphabet[] = u"ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int randomLetterCount = std::size(randomLetterAlphabet) - 1;

bool isHorizontalSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString randomLetters(int count)
{
    QString letters;
    letters.reserve(count);
    for (int i = 0; i < count; ++i)
        letters += QChar(randomLetterAlphabet[SecureRandom::uniform(randomLetterCount)]);
    return letters;
}

} // namespace

QString InviteCodes::normalized(const QString &code)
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

QString InviteCodes::generate(const QString &archiveName)
{
    const QString letters = archiveName.isEmpty() ? randomLetters(InviteCodeLetters::groupSize)
                                                  : InviteCodeLetters::groupFromName(archiveName);
    const QString digits = QString::asprintf("%04d", int(SecureRandom::uniform(10000)));
    return QStringLiteral("TAVR-") + letters + u'-' + digits;
}
