#pragma once

#include <QJsonValue>
#include <QString>

namespace httplib {
struct Request;
struct Response;
}

// Small helpers every service of the stand-in cloud answers with.
namespace replies {

void json(httplib::Response &response, int status, const QJsonValue &body);
// A cloud function's refusal: {"ok": false, "error": <code>}.
void refuse(httplib::Response &response, int status, const QString &code);
// A reply whose JSON text is ready.
void jsonText(httplib::Response &response, int status, const QByteArray &text);
// An error in Google's shape: {"error":{"code","message","errors":[{reason}]}}.
void googleError(httplib::Response &response, int status, const QString &reason, const QString &message);
// A fault answered this request before it was served; its body was still
// read first, so a client that is sending it gets its answer instead of a
// reset. Handlers of requests with a body return at once on it.
void markAnsweredByFault(httplib::Response &response);
bool answeredByFault(const httplib::Response &response);
// Removes the mark before the reply goes out.
void clearFaultMark(httplib::Response &response);
QString param(const httplib::Request &request, const char *name);
QString header(const httplib::Request &request, const char *name);
// A form-encoded body as key/value pairs ('+' read as a space).
QHash<QString, QString> formFields(const std::string &body);

} // namespace replies
