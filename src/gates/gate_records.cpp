#include "gates/gate_records.h"

#include "gates/gates_log.h"
#include "platform/database_client.h"
#include "platform/json_codec.h"
#include "platform/request_log_text.h"

namespace {
// Gate records are read and written on behalf of every screen that waits on
// them; a refusal is traced here, the callers only see that it failed.
void logRefusal(const DatabaseClient &database, QByteArrayView method, const DatabasePath &path,
                const DatabaseReply &reply)
{
    if (!reply.isSuccess())
        qCInfo(lcGates).noquote() << requestLogText(method, database.urlFor(path)) << "failed:" << reply.status;
}
} // namespace

GateRecords::GateRecords(DatabaseClient &database)
    : m_database(database)
{
}

QCoro::Task<std::optional<QByteArray>> GateRecords::readBody(DatabasePath path, bool shallow)
{
    DatabaseReadOptions options;
    options.shallow = shallow;
    options.rawBody = true;
    const DatabaseReply reply = co_await m_database.get(path, options);
    logRefusal(m_database, "GET", path, reply);
    if (!reply.isSuccess())
        co_return std::nullopt;
    co_return reply.body;
}

QCoro::Task<QJsonValue> GateRecords::readJson(DatabasePath path, bool shallow)
{
    const std::optional<QByteArray> body = co_await readBody(std::move(path), shallow);
    if (!body)
        co_return QJsonValue(QJsonValue::Undefined);
    co_return JsonCodec::parse(*body).value_or(QJsonValue(QJsonValue::Undefined));
}

QCoro::Task<bool> GateRecords::put(DatabasePath path, QJsonValue value)
{
    const DatabaseReply reply = co_await m_database.put(path, std::move(value));
    logRefusal(m_database, "PUT", path, reply);
    co_return reply.isSuccess();
}

QCoro::Task<bool> GateRecords::remove(DatabasePath path)
{
    const DatabaseReply reply = co_await m_database.remove(path);
    logRefusal(m_database, "DELETE", path, reply);
    co_return reply.isSuccess();
}

std::optional<qint64> GateRecords::wholeNumber(const QJsonValue &value)
{
    // toInteger gives its default for anything but a whole number in range,
    // so two different defaults tell a stored 0 or 1 from no number.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}
