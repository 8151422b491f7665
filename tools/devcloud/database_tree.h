#pragma once

#include <QJsonValue>
#include <QStringList>

#include <optional>

// One node a request sets: its path and its value in stored form (null deletes).
struct TreeWrite {
    QStringList path;
    QJsonValue value;

    // Brings the value into stored form; done before taking the state's lock.
    static TreeWrite of(const QStringList &path, const QJsonValue &value);
};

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
    void set(const QStringList &path, const QJsonValue &value) { apply(TreeWrite::of(path, value)); }
    void apply(const TreeWrite &write);

    static QJsonValue valueAt(const QJsonValue &node, const QStringList &path);
    // The value in stored form, and the stored form as a read shows it;
    // `reshaped` is set when the result differs from the value given.
    static QJsonValue normalise(const QJsonValue &value, bool *reshaped = nullptr);
    static QJsonValue present(const QJsonValue &value, bool *reshaped = nullptr);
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
// An object or array is read in place, without a copy of the text.
std::optional<QJsonValue> parseJson(QByteArrayView text);
