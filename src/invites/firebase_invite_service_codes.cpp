// Invite codes: their normalisation and the making of new ones.
#include "invites/firebase_invite_service.h"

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
    const QString letters = archiveName.isEmpty() ? randomCodeLetters(InviteCodeLetters::groupSize)
                                                  : InviteCodeLetters::groupFromName(archiveName);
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
