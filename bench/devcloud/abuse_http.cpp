#include "abuse_http.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QJsonValue TimedReply::json() const
{
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]");
    return document.isArray() && !document.array().isEmpty() ? document.array().first() : QJsonValue();
}

TimedReply timedRequest(int port, const std::string &method, const std::string &target, const QByteArray &body,
                        const httplib::Headers &headers, std::chrono::seconds timeout)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    httplib::Request request;
    request.method = method;
    request.path = target;
    request.headers = headers;
    request.body = body.toStdString();
    const auto start = std::chrono::steady_clock::now();
    const auto result = client.send(request);
    TimedReply reply;
    reply.seconds = secondsSince(start);
    if (result) {
        reply.status = result->status;
        reply.body = QByteArray::fromStdString(result->body);
    }
    return reply;
}

httplib::Headers bearerHeader(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toStdString()}};
}

namespace {

double statusMiB(qint64 pid, const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

} // namespace

double residentMiB(qint64 pid)
{
    return statusMiB(pid, "VmRSS");
}

double peakResidentMiB(qint64 pid)
{
    return statusMiB(pid, "VmHWM");
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
