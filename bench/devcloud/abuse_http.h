#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <httplib.h>

#include <chrono>

// One request to the stand-in with a deadline, and what the bench measures of it.
struct TimedReply {
    int status = 0; // 0: no answer in time, or the connection broke
    QByteArray body;
    double seconds = 0;

    QJsonValue json() const;
};

TimedReply timedRequest(int port, const std::string &method, const std::string &target, const QByteArray &body = {},
                        const httplib::Headers &headers = {},
                        std::chrono::seconds timeout = std::chrono::seconds(30));
httplib::Headers bearerHeader(const QString &token);

// The server's resident memory now and at its peak, in MiB (from /proc).
double residentMiB(qint64 pid);
double peakResidentMiB(qint64 pid);

double secondsSince(std::chrono::steady_clock::time_point start);
