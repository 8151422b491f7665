#pragma once

#include "platform/json_codec.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <httplib.h>

#include <map>
#include <optional>

// Plain blocking HTTP against the stand-in cloud, so these tests see exactly
// the bytes on the wire.
struct HttpReply {
    int status = 0; // 0: no reply (connection failed or dropped)
    httplib::Headers headers;
    QByteArray body;

    QString header(const std::string &name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? QString() : QString::fromStdString(it->second);
    }
    bool hasHeader(const std::string &name) const { return headers.find(name) != headers.end(); }
    QJsonValue json() const
    {
        const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]");
        return document.isArray() && !document.array().isEmpty() ? document.array().first() : QJsonValue();
    }
};

inline HttpReply sendHttp(int port, const std::string &method, const QString &target, const QByteArray &body = {},
                          const httplib::Headers &headers = {})
{
    httplib::Client client("127.0.0.1", port);
    // Bodies of many megabytes go both ways; a busy machine may stall either side.
    client.set_read_timeout(60, 0);
    client.set_write_timeout(60, 0);
    httplib::Request request;
    request.method = method;
    request.path = target.toStdString();
    request.headers = headers;
    request.body = body.toStdString();
    const auto result = client.send(request);
    if (!result)
        return {};
    return {result->status, result->headers, QByteArray::fromStdString(result->body)};
}

inline httplib::Headers bearer(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toStdString()}};
}
