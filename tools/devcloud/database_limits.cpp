#include "database_limits.h"

#include "database_keys.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString kTooDeep = QStringLiteral("Invalid data; the value is nested more than 32 levels deep.");

// Walks the value of a node `level` keys below the root; stops at the first
// problem, so a value nested far too deep costs no more than the allowed depth.
std::optional<QString> problemBelow(const QJsonValue &value, int level)
{
    if (value.isString()) {
        // Each UTF-16 unit takes at most three bytes of UTF-8: only long texts are counted.
        const QString text = value.toString();
        if (text.size() * 3 > DatabaseLimits::kLongestStringBytes
            && DatabaseKeys::utf8Size(text) > DatabaseLimits::kLongestStringBytes)
            return QStringLiteral("Invalid data; a string is longer than 10 MB.");
        return std::nullopt;
    }
    const int childLevel = level + 1;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (childLevel > DatabaseLimits::kDeepestLevel)
                return kTooDeep;
            if (auto problem = problemBelow(element, childLevel))
                return problem;
        }
        return std::nullopt;
    }
    const QJsonObject object = value.toObject(); // empty for every other kind
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!DatabaseKeys::isValid(it.key()))
            return QStringLiteral("Invalid data; a key is empty, longer than 768 bytes or holds . $ # [ ] / "
                                  "or a control character.");
        if (childLevel > DatabaseLimits::kDeepestLevel)
            return kTooDeep;
        if (auto problem = problemBelow(it.value(), childLevel))
            return problem;
    }
    return std::nullopt;
}

} // namespace

namespace DatabaseLimits {

std::optional<QString> problemWith(const QStringList &path, const QJsonValue &value)
{
    if (!std::all_of(path.begin(), path.end(), DatabaseKeys::isValid))
        return QStringLiteral("Invalid path: a key is empty or holds . $ # [ ] / or a control character.");
    if (path.size() > kDeepestLevel)
        return QStringLiteral("Invalid path: more than 32 levels deep.");
    return problemBelow(value, int(path.size()));
}

} // namespace DatabaseLimits
