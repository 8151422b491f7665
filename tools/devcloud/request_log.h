#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <mutex>

namespace httplib {
struct Request;
struct Response;
}

// The requests the stand-in served last, for tests to read back; the oldest
// are dropped beyond a fixed number, so a long run doesn't grow without end.
// Secrets never enter it: secret values of the query, of a form body and of a
// JSON body are found by their names in the parsed structure and replaced by
// "<redacted>"; a body that can't be parsed is logged only by its size, and
// only a few harmless headers are kept.
class RequestLog {
public:
    static constexpr size_t kCapacity = 2000;
    // A larger body is logged by its size only.
    static constexpr size_t kLargestLoggedBody = 16 * 1024;

    void record(const httplib::Request &request, const httplib::Response &response);
    QJsonArray entries() const;
    void clear();

private:
    static QJsonObject describe(const httplib::Request &request, int status);

    mutable std::mutex m_mutex;
    std::deque<QJsonObject> m_entries;
};
