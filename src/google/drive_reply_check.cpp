#include "google/drive_reply_check.h"

#include "google/drive_error.h"
#include "platform/http_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

namespace {
constexpr int kLongestPlainMessage = 200; // characters as the user sees them

// The "error" object's message, with the first reason in parentheses.
std::optional<QString> googleErrorMessage(const HttpResponse &response)
{
    const auto body = response.json();
    if (!body || !body->isObject() || !body->toObject().value(QStringLiteral("error")).isObject())
        return std::nullopt;
    const QJsonObject error = body->toObject().value(QStringLiteral("error")).toObject();
    QString message = error.value(QStringLiteral("message")).toString();
    const QJsonArray errors = error.value(QStringLiteral("errors")).toArray();
    if (!errors.isEmpty() && errors.first().toObject().value(QStringLiteral("reason")).isString())
        message += QStringLiteral(" (") + errors.first().toObject().value(QStringLiteral("reason")).toString() + u')';
    return message;
}

// The body as text, cut after its first 200 characters; empty when it isn't UTF-8.
QString plainMessage(const QByteArray &body)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(body);
    if (decoder.hasError())
        return {};
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    for (int count = 0; count < kLongestPlainMessage; ++count) {
        if (characters.toNextBoundary() < 0)
            return text;
    }
    return text.left(characters.position());
}
} // namespace

void checkDriveResponse(const HttpResponse &response)
{
    response.orThrow();
    if (response.isSuccess())
        return;
    throw DriveError::httpError(response.status, googleErrorMessage(response).value_or(plainMessage(response.body)));
}
