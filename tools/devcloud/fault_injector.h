#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

// One armed fault: what the next `remaining` requests whose path matches
// `pathPattern` ("*" matches anything, slashes included) get instead of, or
// before, their normal answer.
struct Fault {
    enum class Action {
        Status,    // answer with `status` and `body` without serving the request
        Delay,     // wait `delayMs`, then serve normally
        Drop,      // close the connection without serving the request
        DropReply, // serve the request, then close the connection before the reply
        Malformed, // answer 200 with a body that is not valid JSON
    };
    QString pathPattern;
    QString method; // empty: any
    Action action = Action::Status;
    int status = 503;
    QString body;
    int delayMs = 0;
    int remaining = 1;

    static std::optional<Fault> fromJson(const QJsonObject &object);
};

class FaultInjector {
public:
    void arm(const Fault &fault);
    void clear();
    // Takes one use of the first armed fault that matches the request.
    std::optional<Fault> take(const QString &method, const QString &path);

    static bool globMatches(QStringView pattern, QStringView text);

private:
    std::mutex m_mutex;
    QList<Fault> m_faults;
};
