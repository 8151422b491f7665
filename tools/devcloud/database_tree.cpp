#include "database_tree.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <mutex>

namespace {

std::optional<qint64> arrayIndex(const QString &key)
{
    if (key.isEmpty() || (key.size() > 1 && key.startsWith(u'0')) || key.size() > 9)
        return std::nullopt;
    bool ok = false;
    const qint64 index = key.toLongLong(&ok);
    if (!ok || index < 0)
        return std::nullopt;
    return index;
}

} // namespace

QByteArray jsonText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // QJsonDocument only takes containers: wrap the value and cut the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

std::optional<QJsonValue> parseJson(QByteArrayView text)
{
    const QByteArrayView content = text.trimmed();
    QJsonParseError error;
    if (content.startsWith('{') || content.startsWith('[')) {
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(content.data(), content.size()), &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    const QJsonDocument document = QJsonDocument::fromJson("[" + content.toByteArray() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

TreeWrite TreeWrite::of(const QStringList &path, const QJsonValue &value)
{
    return {path, DatabaseTree::normalise(value)};
}

QJsonValue DatabaseTree::valueAt(const QJsonValue &node, const QStringList &path)
{
    QJsonValue current = node;
    for (const QString &key : path) {
        if (!current.isObject())
            return QJsonValue::Null;
        current = current.toObject().value(key);
        if (current.isUndefined())
            return QJsonValue::Null;
    }
    return current;
}

// Both shapings below share the given value, and copy a container only when
// something in it changes, so a large value already in shape costs one walk.

QJsonValue DatabaseTree::normalise(const QJsonValue &value, bool *reshaped)
{
    if (value.isArray()) {
        QJsonObject children;
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue child = normalise(array.at(i));
            if (!child.isNull())
                children.insert(QString::number(i), child);
        }
        if (reshaped)
            *reshaped = true;
        return children.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(children);
    }
    if (!value.isObject()) {
        if (value.isUndefined() && reshaped)
            *reshaped = true;
        return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
    }
    const QJsonObject object = value.toObject();
    QJsonObject children = object;
    bool changed = object.isEmpty();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool childChanged = false;
        const QJsonValue child = normalise(it.value(), &childChanged);
        if (child.isNull())
            children.remove(it.key());
        else if (childChanged)
            children.insert(it.key(), child);
        changed = changed || childChanged || child.isNull();
    }
    if (!changed)
        return value;
    if (reshaped)
        *reshaped = true;
    return children.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(children);
}

QJsonValue DatabaseTree::present(const QJsonValue &value, bool *reshaped)
{
    if (!value.isObject())
        return value;
    const QJsonObject object = value.toObject();
    // The service's own rule: all keys are indices and more than half of the
    // slots up to the largest one are filled.
    qint64 largest = -1;
    bool allIndices = true;
    for (auto it = object.constBegin(); it != object.constEnd() && allIndices; ++it) {
        const auto index = arrayIndex(it.key());
        allIndices = index.has_value();
        if (index)
            largest = std::max(largest, *index);
    }
    if (allIndices && largest >= 0 && object.size() * 2 > largest + 1) {
        QJsonArray array;
        for (qint64 i = 0; i <= largest; ++i)
            array.append(present(object.value(QString::number(i)).isUndefined()
                                     ? QJsonValue(QJsonValue::Null)
                                     : object.value(QString::number(i))));
        if (reshaped)
            *reshaped = true;
        return array;
    }
    QJsonObject presented = object;
    bool changed = false;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        bool childChanged = false;
        const QJsonValue child = present(it.value(), &childChanged);
        if (childChanged)
            presented.insert(it.key(), child);
        changed = changed || childChanged;
    }
    if (!changed)
        return value;
    if (reshaped)
        *reshaped = true;
    return presented;
}

void DatabaseTree::apply(const TreeWrite &write)
{
    m_root = setAt(m_root, write.path, 0, write.value);
}

QJsonValue DatabaseTree::setAt(const QJsonValue &node, const QStringList &path, qsizetype index,
                               const QJsonValue &value)
{
    if (index == path.size())
        return value;
    QJsonObject object = node.toObject(); // a leaf in the way is replaced by an object
    const QJsonValue child = setAt(object.value(path.at(index)), path, index + 1, value);
    if (child.isNull())
        object.remove(path.at(index));
    else
        object.insert(path.at(index), child);
    return object.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(object);
}

QString DatabaseTree::etag(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("null_etag");
    return QString::fromLatin1(
        QCryptographicHash::hash(jsonText(value), QCryptographicHash::Sha1).toBase64());
}

QString DatabaseTree::pushKey()
{
    static const char alphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    static std::mutex mutex;
    static qint64 lastTime = 0;
    static int lastRandom[12] = {};

    std::scoped_lock lock(mutex);
    qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool sameTime = now == lastTime;
    lastTime = now;
    QString key(20, u' ');
    for (int i = 7; i >= 0; --i) {
        key[i] = QLatin1Char(alphabet[now % 64]);
        now /= 64;
    }
    if (!sameTime) {
        for (int &digit : lastRandom)
            digit = int(QRandomGenerator::system()->bounded(64));
    } else {
        // Same millisecond: count up so keys still sort in creation order.
        int i = 11;
        while (i >= 0 && lastRandom[i] == 63)
            lastRandom[i--] = 0;
        if (i >= 0)
            ++lastRandom[i];
    }
    for (int i = 0; i < 12; ++i)
        key[8 + i] = QLatin1Char(alphabet[lastRandom[i]]);
    return key;
}
