#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One armed fault: what the next `remaining` requests whose path matches
// `pathPattern` ("*" matches anything, slashes included) get instead of, or
// before, their normal answer. The stand-in reads it from the JSON a test
// posts to "/_test/faults", and the test harness writes it, so both share it.
struct Fault {
    enum class Action {
        Status,    // answer with `status` and `body` without serving the request
        Delay,     // wait `delayMs`, then serve normally
        Drop,      // close the connection without serving the request
        DropReply, // serve the request, then close the connection before the reply
        Malformed, // answer 200 with a body that is not valid JSON
        // An upload-session chunk of which only the first `keepBytes` arrive:
        // they are kept, and the connection closes before the reply. Requests
        // without a body (status queries) pass it by.
        PartialBody,
    };
    QString pathPattern;
    Action action = Action::Status;
    int status = 503;
    QString body;
    int delayMs = 0;
    int remaining = 1;
    QString method; // empty: any
    int after = 0;  // the first `after` matching requests pass by untouched
    int keepBytes = 0; // PartialBody: how many body bytes arrive

    // Set on the reply by a PartialBody fault for the upload-session handler,
    // which keeps only that many body bytes; removed before the reply goes out.
    static constexpr const char *kKeepBytesMarker = "X-Devcloud-Keep-Bytes";

    // The next request on `pathPattern` gets this status and body, unserved.
    static Fault reply(const QString &pathPattern, int status, const QString &body = {});

    static std::optional<Fault> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
};
