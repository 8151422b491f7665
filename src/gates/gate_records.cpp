#include "gates/gate_records.h"

#include "platform/database_client.h"
#include "platform/json_codec.h"

GateRecords::GateRecords(DatabaseClient &database)
    : m_database(database)
{
}

QCoro::Task<std::optional<QByteArray>> GateRecords::readBody(DatabasePath path, bool shallow)
{
    DatabaseReadOptions options;
    options.shallow = shallow;
    options.rawBody = true;
    const DatabaseReply reply = co_await m_database.get(std::move(path), options);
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
    const DatabaseReply reply = co_await m_database.put(std::move(path), std::move(value));
    co_return reply.isSuccess();
}

QCoro::Task<bool> GateRecords::remove(DatabasePath path)
{
    const DatabaseReply reply = co_await m_database.remove(std::move(path));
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
