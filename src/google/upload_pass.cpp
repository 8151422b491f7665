#include "google/upload_pass.h"

#include "google/drive_error.h"
#include "google/google_log.h"
#include "google/session_transfer.h"
#include "google/upload_names.h"
#include "model/concert_show.h"
#include "platform/function_client.h"
#include "platform/request_log_text.h"

#include <QFileInfo>

namespace {
const QString kBadPassResponse = QStringLiteral("bad_pass_response");
} // namespace

UploadPass::UploadPass(FunctionClient &functions, SessionTransfer &transfer)
    : m_functions(functions)
    , m_transfer(transfer)
{
}

QCoro::Task<QJsonObject> UploadPass::postJSON(QString function, QJsonObject body, std::stop_token stop)
{
    const std::chrono::milliseconds timeout = std::chrono::seconds(60);
    const HttpResponse response = co_await m_functions.call(function, body, timeout, stop);
    if (!response.isSuccess())
        qCInfo(lcGoogle).noquote() << requestLogText("POST", m_functions.urlFor(function)) << "failed:" << response.status;
    response.orThrow();
    const auto parsed = response.json();
    const QJsonObject reply = parsed && parsed->isObject() ? parsed->toObject() : QJsonObject();
    if (!response.isSuccess()) {
        const QJsonValue error = reply.value(QStringLiteral("error"));
        throw DriveError::passRefused(error.isString() ? error.toString()
                                                       : QStringLiteral("pass_http_%1").arg(response.status));
    }
    co_return reply;
}

QCoro::Task<PassUploadResult> UploadPass::send(QString filePath, QString fileName, QString mimeType, ConcertShow event,
                                              PassUploadContext context, std::stop_token stop,
                                              SessionOpened opened)
{
    const QFileInfo file(filePath);
    const qint64 size = file.exists() ? file.size() : 0;
    const QJsonObject request{
        {QStringLiteral("code"), context.inviteCode},
        {QStringLiteral("contributor"),
         QJsonObject{{QStringLiteral("uid"), context.contributorUid}, {QStringLiteral("email"), context.contributorEmail}}},
        {QStringLiteral("fileMeta"),
         QJsonObject{{QStringLiteral("name"), fileName}, {QStringLiteral("mime"), mimeType}, {QStringLiteral("size"), size}}},
        {QStringLiteral("eventFolderName"), UploadNames::eventFolderName(event)},
    };
    const QString function = QStringLiteral("requestUploadPass");
    const QJsonObject reply = co_await postJSON(function, request, stop);
    const QJsonValue sessionUri = reply.value(QStringLiteral("sessionUri"));
    const QJsonValue subfolderId = reply.value(QStringLiteral("subfolderId"));
    const QUrl session(sessionUri.toString(), QUrl::StrictMode);
    // The bytes go only to a session on the upload host, whatever the reply names.
    if (!sessionUri.isString() || !subfolderId.isString() || !m_transfer.isUploadSession(session))
        throw DriveError::passRefused(kBadPassResponse);
    if (opened)
        opened(session, subfolderId.toString());
    PassUploadResult result;
    result.driveFileId = co_await m_transfer.putBytes(session, filePath, size, stop);
    result.subfolderId = subfolderId.toString();
    co_return result;
}
