#include "http_replies.h"

#include "database_tree.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <httplib.h>

namespace {
constexpr const char *kAnsweredByFault = "X-Devcloud-Answered-By-Fault";
} // namespace

namespace replies {

void markAnsweredByFault(httplib::Response &response)
{
    response.set_header(kAnsweredByFault, "1");
}

bool answeredByFault(const httplib::Response &response)
{
    return response.has_header(kAnsweredByFault);
}

void clearFaultMark(httplib::Response &response)
{
    response.headers.erase(kAnsweredByFault);
}

void json(httplib::Response &response, int status, const QJsonValue &body)
{
    jsonText(response, status, ::jsonText(body));
}

void refuse(httplib::Response &response, int status, const QString &code)
{
    json(response, status, QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), code}});
}

void jsonText(httplib::Response &response, int status, const QByteArray &text)
{
    response.status = status;
    response.set_content(text.constData(), size_t(text.size()), "application/json; charset=utf-8");
}

void googleError(httplib::Response &response, int status, const QString &reason, const QString &message)
{
    const QJsonObject detail{{QStringLiteral("domain"), QStringLiteral("global")},
                             {QStringLiteral("reason"), reason},
                             {QStringLiteral("message"), message}};
    json(response, status,
         QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), status},
                                                          {QStringLiteral("message"), message},
                                                          {QStringLiteral("errors"), QJsonArray{detail}}}}});
}

QString param(const httplib::Request &request, const char *name)
{
    return QString::fromStdString(request.get_param_value(name));
}

QString header(const httplib::Request &request, const char *name)
{
    return QString::fromStdString(request.get_header_value(name));
}

QHash<QString, QString> formFields(const std::string &body)
{
    QString text = QString::fromStdString(body);
    text.replace(u'+', QStringLiteral("%20"));
    QHash<QString, QString> fields;
    for (const auto &[key, value] : QUrlQuery(text).queryItems(QUrl::FullyDecoded))
        fields.insert(key, value);
    return fields;
}

} // namespace replies
