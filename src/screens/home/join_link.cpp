#include "screens/home/join_link.h"

#include "platform/database_path.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

QStringList alsoCodesOf(const QUrl &url, const QString &code)
{
    QStringList codes;
    const QUrlQuery query(url);
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (name.toLower() != u"also")
            continue;
        for (const QString &part : value.split(u',')) {
            const QString candidate = part.trimmed().toUpper();
            // Each code later names a record path and is sent to the
            // contribute check, so only the invite-code form is kept.
            if (SegmentGrammar::isInviteCode(candidate) && candidate != code && !codes.contains(candidate))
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
    // A link ending in "/" still names its code: the last path part with text.
    const QStringList parts = url.path(QUrl::FullyDecoded).split(u'/', Qt::SkipEmptyParts);
    const QString code = parts.isEmpty() ? QString() : parts.last().toUpper();
    if (!SegmentGrammar::isInviteCode(code))
        return std::nullopt;
    return JoinLink{code, alsoCodesOf(url, code)};
}

} // namespace JoinLinks
