#pragma once

#include <QJsonValue>
#include <QStringList>

#include <optional>

// The realtime database's JSON tree. Values are kept the way the real service
// keeps them: arrays become objects keyed "0", "1", …, nulls and empty objects
// vanish, and a read turns a mostly-numbered object back into an array.
class DatabaseTree {
public:
    QJsonValue root() const { return m_root; }
    void replaceRoot(const QJsonValue &value) { m_root = normalise(value); }

    // The stored value at the path (null when absent), in stored form.
    QJsonValue get(const QStringList &path) const { return valueAt(m_root, path); }
    // The value at the path as a client reads it (arrays restored).
    QJsonValue read(const QStringList &path) const { return present(get(path)); }

    // Sets the value at the path, creating parents; a null value deletes.
    void set(const QStringList &path, const QJsonValue &value);

    static QJsonValue valueAt(const QJsonValue &node, const QStringList &path);
    static QJsonValue normalise(const QJsonValue &value);
    static QJsonValue present(const QJsonValue &value);
    // The entity tag of a value: "null_etag" for an absent node.
    static QString etag(const QJsonValue &value);
    // A 20-character key that sorts by creation time.
    static QString pushKey();

private:
    static QJsonValue setAt(const QJsonValue &node, const QStringList &path, qsizetype index,
                            const QJsonValue &value);
    QJsonValue m_root;
};

// Compact JSON text of any value, bare values included.
QByteArray jsonText(const QJsonValue &value);
// Parses any JSON text, bare values included; nullopt when it isn't JSON.
std::optional<QJsonValue> parseJson(const QByteArray &text);
