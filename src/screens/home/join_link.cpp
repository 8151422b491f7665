#include "screens/home/join_link.h"

#include "platform/database_path.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

bool isCodeCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// A further code is only ever joined after the join screen looked it up, so
// it need only look like a code: ten or more of A–Z, 0–9 and '-'.
bool looksLikeCode(const QString &text)
{
    return text.size() >= 10 && std::all_of(text.cbegin(), text.cend(), isCodeCharacter);
}

QStringList alsoCodesOf(const QUrl &url, const QString &code)
{
    QStringList codes;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.toLower() != u"also")
            continue;
        for (const QString &part : value.split(u',')) {
            const QString candidate = part.trimmed().toUpper();
            if (looksLikeCode(candidate) && candidate != code && !codes.contains(candidate))
                codes.append(candidate);
        }
    }
    if (codes.size() > JoinLinks::maxAlsoCodes)
        codes.resize(JoinLinks::maxAlsoCodes);
    return codes;
}

} // namespace

namespace JoinLinks {

std::optional<JoinLink> parse(const QString &text)
{
    if (text.size() > maxLinkLength)
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme();
    if ((scheme != u"loomvale" && scheme != u"tavrin") || url.host() != u"join")
        return std::nullopt;
    const QString code = url.fileName(QUrl::FullyDecoded).toUpper();
    if (!SegmentGrammar::isInviteCode(code))
        return std::nullopt;
    return JoinLink{code, alsoCodesOf(url, code)};
}

} // namespace JoinLinks
