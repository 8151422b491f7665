#include "invites/invite_codes.h"

#include "platform/database_path.h"
#include "platform/horizontal_trim.h"
#include "platform/invite_code_letters.h"
#include "platform/secure_random.h"

#include <iterator>

namespace {

// A to Z without I and O, which read like 1 and 0.
constexpr char16_t randomLetterAlphabet[] = u"ABCDEFGHJKLMNPQRSTUVWXYZ";
constexpr int randomLetterCount = std::size(randomLetterAlphabet) - 1;

QString randomLetters(int count)
{
    QString letters;
    letters.reserve(count);
    for (int i = 0; i < count; ++i)
        letters += QChar(randomLetterAlphabet[SecureRandom::uniform(randomLetterCount)]);
    return letters;
}

QString codeWithLetters(const QString &letters)
{
    const QString digits = QString::asprintf("%04d", int(SecureRandom::uniform(10000)));
    return QStringLiteral("TAVR-") + letters + u'-' + digits;
}

} // namespace

QString InviteCodes::normalized(const QString &code)
{
    return trimmedHorizontal(code.toUpper());
}

QString InviteCodes::generate(const QString &archiveName)
{
    return codeWithLetters(archiveName.isEmpty() ? randomLetters(InviteCodeLetters::groupSize)
                                                 : InviteCodeLetters::groupFromName(archiveName));
}

QString InviteCodes::redraw(const QString &code, const QString &archiveName)
{
    constexpr qsizetype prefixLength = 5; // "TAVR-"
    constexpr qsizetype digitsLength = 5; // "-0042"
    if (!SegmentGrammar::isInviteCode(code))
        return generate(archiveName);
    return codeWithLetters(code.mid(prefixLength, code.size() - prefixLength - digitsLength));
}
