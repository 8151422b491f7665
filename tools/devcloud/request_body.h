#pragma once

#include <cstddef>

#include <httplib.h>

// Request bodies read by the routes themselves, after the caller and the
// path's rule have been judged from the request's head: a body the server
// would refuse is never held in memory.
namespace RequestBody {

// Whether the body's announced length is at most `largest` bytes. Every body
// has its length announced: the server refuses one that hasn't before routing.
bool announcedWithin(const httplib::Request &request, std::size_t largest);

// Reads the body into the request, where the server keeps a body it reads
// itself, so the request log finds it there.
bool read(const httplib::Request &request, const httplib::ContentReader &content);

// Cloud functions take requests of up to 10 MB.
constexpr std::size_t kLargestFunctionBytes = 10 * 1024 * 1024;

// A cloud function's body, read into the request when its announced length
// is within the functions' limit; answers 413 and drains it otherwise.
bool readFunctionBody(const httplib::Request &request, httplib::Response &response,
                      const httplib::ContentReader &content);

// Reads a refused request's body to its end, so that a client still sending
// gets the answer rather than a reset connection. Only a body small enough
// for the request log is kept.
void discard(const httplib::Request &request, const httplib::ContentReader &content);

} // namespace RequestBody
