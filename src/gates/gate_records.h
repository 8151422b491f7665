#pragma once

#include "platform/database_path.h"

#include <QByteArray>
#include <QJsonValue>

#include <QCoroTask>

#include <optional>

class DatabaseClient;

// How the gate reads and writes its records. Every read is fresh (nothing is
// kept) and a failure is never an error: the caller turns it into its fixed
// result. Writes are sent once and never retried; they tell whether the
// database took them, for a caller whose next step depends on it.
class GateRecords {
public:
    explicit GateRecords(DatabaseClient &database);

    // The body of a successful reply; nothing when no request could be made,
    // no reply came, or the database answered with an error status (whose
    // body says nothing about the record).
    QCoro::Task<std::optional<QByteArray>> readBody(DatabasePath path, bool shallow = false);
    // The body parsed as JSON (scalars included, "null" as Null), or Undefined
    // when the read failed or the body is not JSON.
    QCoro::Task<QJsonValue> readJson(DatabasePath path, bool shallow = false);
    // Whether the database answered with a success status. An invalid path
    // (one naming an empty key would address the whole list) sends nothing.
    QCoro::Task<bool> put(DatabasePath path, QJsonValue value);
    QCoro::Task<bool> remove(DatabasePath path);

    // The JSON number as a whole number in range, if it is one.
    static std::optional<qint64> wholeNumber(const QJsonValue &value);

private:
    DatabaseClient &m_database;
};
