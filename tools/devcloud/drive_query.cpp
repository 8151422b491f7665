#include "drive_query.h"

namespace {

class QueryReader {
public:
    explicit QueryReader(const QString &text) : m_text(text) {}

    bool atEnd()
    {
        skipSpaces();
        return m_at >= m_text.size();
    }
    // A quoted text with its escapes resolved.
    std::optional<QString> quoted()
    {
        skipSpaces();
        if (m_at >= m_text.size() || m_text[m_at] != u'\'')
            return std::nullopt;
        QString value;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (c == u'\'') {
                ++m_at;
                return value;
            }
            if (c == u'\\') {
                if (++m_at >= m_text.size())
                    return std::nullopt;
                value += m_text[m_at];
            } else {
                value += c;
            }
        }
        return std::nullopt;
    }
    // A bare word or an operator.
    QString word()
    {
        skipSpaces();
        const qsizetype start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == u'=')
            return QString(m_text[m_at++]);
        while (m_at < m_text.size() && (m_text[m_at].isLetterOrNumber() || m_text[m_at] == u'_'))
            ++m_at;
        return m_text.mid(start, m_at - start);
    }

private:
    void skipSpaces()
    {
        while (m_at < m_text.size() && m_text[m_at].isSpace())
            ++m_at;
    }
    const QString &m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<DriveQuery> DriveQuery::parse(const QString &text)
{
    DriveQuery query;
    if (text.trimmed().isEmpty())
        return query; // no query lists every file
    QueryReader reader(text);
    do {
        if (auto value = reader.quoted()) {
            if (reader.word() != QStringLiteral("in"))
                return std::nullopt;
            const QString collection = reader.word();
            if (collection == QStringLiteral("parents"))
                query.parent = *value;
            else if (collection == QStringLiteral("owners") && *value == QStringLiteral("me"))
                query.ownedByCaller = true;
            else
                return std::nullopt;
            continue;
        }
        const QString field = reader.word();
        if (reader.word() != QStringLiteral("="))
            return std::nullopt;
        if (field == QStringLiteral("trashed")) {
            const QString value = reader.word();
            if (value != QStringLiteral("true") && value != QStringLiteral("false"))
                return std::nullopt;
            query.trashed = value == QStringLiteral("true");
            continue;
        }
        const auto value = reader.quoted();
        if (!value)
            return std::nullopt;
        if (field == QStringLiteral("name"))
            query.name = *value;
        else if (field == QStringLiteral("mimeType"))
            query.mimeType = *value;
        else
            return std::nullopt;
    } while (!reader.atEnd() && reader.word() == QStringLiteral("and"));
    if (!reader.atEnd())
        return std::nullopt;
    return query;
}

bool DriveQuery::matches(const DriveFile &file, const QString &callerUid) const
{
    // A file without parents sits at the top of its owner's Drive; one shared
    // by someone else is never at the top of the caller's.
    const bool inParent = !parent
                          || (*parent == QStringLiteral("root") ? file.parents.isEmpty() && file.ownerUid == callerUid
                                                                : file.parents.contains(*parent));
    return (!name || file.name == *name) && (!mimeType || file.mimeType == *mimeType) && inParent
           && (!ownedByCaller || file.ownerUid == callerUid) && (!trashed || file.trashed == *trashed);
}
