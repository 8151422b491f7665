#pragma once

#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

namespace httplib {
struct Request;
struct Response;
}

// Every request the stand-in served, for tests to read back. Secrets never
// enter it: tokens, codes, verifiers and upload-session addresses are
// replaced by "<redacted>" in the query, the headers and the body.
class RequestLog {
public:
    void record(const httplib::Request &request, const httplib::Response &response);
    QJsonArray entries() const;
    void clear();

    static QJsonObject describe(const httplib::Request &request, int status);

private:
    mutable std::mutex m_mutex;
    QJsonArray m_entries;
};
