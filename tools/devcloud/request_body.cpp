/*
 * Moves a body from httplib's content reader into the request's own string, or drains it. The
 * announced length decides which, before a byte is read.
 */
#include "request_body.h"

#include "http_replies.h"
#include "request_log.h"

namespace RequestBody {

bool announcedWithin(const httplib::Request &request, std::size_t largest)
{
    return request.get_header_value<uint64_t>("Content-Length") <= largest;
}

bool read(const httplib::Request &request, const httplib::ContentReader &content)
{
    // The handler gets a const request, so the const is cast away to fill its body.
    std::string &body = const_cast<httplib::Request &>(request).body;
    body.reserve(request.get_header_value<uint64_t>("Content-Length"));
    return content([&body](const char *data, size_t length) {
        body.append(data, length);
        return true;
    });
}

bool readFunctionBody(const httplib::Request &request, httplib::Response &response,
                      const httplib::ContentReader &content)
{
    if (announcedWithin(request, kLargestFunctionBytes))
        return read(request, content);
    replies::refuse(response, 413, QStringLiteral("payload_too_large"));
    discard(request, content);
    return false;
}

void discard(const httplib::Request &request, const httplib::ContentReader &content)
{
    std::string &kept = const_cast<httplib::Request &>(request).body;
    bool keeping = true;
    content([&kept, &keeping](const char *data, size_t length) {
        // Once false, keeping stays false, so a later small chunk can't leave a fragment: 10 KB
        // and then 8 KB pass the 16 KB limit and end as an empty body.
        keeping = keeping && kept.size() + length <= RequestLog::kLargestLoggedBody;
        if (keeping)
            kept.append(data, length);
        else
            kept.clear();
        return true;
    });
}

} // namespace RequestBody
