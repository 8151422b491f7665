#include "platform/database_path.h"

#include "platform/invite_code_letters.h"

#include <QRegularExpression>
#include <QUrl>

namespace SegmentGrammar {
namespace {
bool matches(const QString &segment, const QRegularExpression &pattern)
{
    return pattern.match(segment).hasMatch();
}
} // namespace

bool isKey(const QString &segment)
{
    // "." and ".." would act as dot-segments once the address is normalised
    // (URL parsers decode "%2E"), so they can never name a record.
    if (segment.isEmpty() || segment == u"." || segment == u".." || segment.toUtf8().size() > 768)
        return false;
    for (const QChar c : segment) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isUserId(const QString &segment)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
    return matches(segment, pattern);
}

bool isInviteCode(const QString &segment)
{
    static const QRegularExpression shape(QStringLiteral(R"(\ATAVR-(.+)-[0-9]{4}\z)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = shape.match(segment);
    return match.hasMatch() && InviteCodeLetters::isGroup(match.captured(1));
}

bool isUuid(const QString &segment)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return matches(segment, pattern);
}

bool isPushKey(const QString &segment)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return matches(segment, pattern);
}
} // namespace SegmentGrammar

DatabasePath::DatabasePath(const QString &name)
{
    *this = child(name);
}

DatabasePath DatabasePath::child(const QString &name) const
{
    return child(name, SegmentGrammar::isKey);
}

DatabasePath DatabasePath::child(const QString &value, SegmentGrammar::Check grammar) const
{
    DatabasePath path = *this;
    path.m_segments.append(value);
    path.m_valid = m_valid && SegmentGrammar::isKey(value) && grammar(value);
    return path;
}

QByteArray DatabasePath::encoded() const
{
    QByteArray out;
    for (const QString &segment : m_segments) {
        if (!out.isEmpty())
            out += '/';
        out += QUrl::toPercentEncoding(segment);
    }
    return out;
}
