/*
 * Turns a database reply into an exception, and each error code into a sentence for the user and a
 * fixed identifier for `what()`.
 */
#include "account/sync_error.h"

QString SyncError::description() const
{
    switch (m_code) {
    case Code::invalidURL:
        return QStringLiteral("Invalid sync URL");
    case Code::fetchFailed:
        return QStringLiteral("Failed to fetch account data");
    case Code::writeFailed:
        return QStringLiteral("Failed to save account data");
    case Code::deleteFailed:
        return QStringLiteral("Failed to delete account data");
    case Code::transportFailed:
        return m_transportText;
    }
    // The switch has no `default`, so the compiler can warn when a new code lacks a text here.
    Q_UNREACHABLE();
}

const char *SyncError::what() const noexcept
{
    switch (m_code) {
    case Code::invalidURL:
        return "invalidURL";
    case Code::fetchFailed:
        return "fetchFailed";
    case Code::writeFailed:
        return "writeFailed";
    case Code::deleteFailed:
        return "deleteFailed";
    case Code::transportFailed:
        return "transportFailed";
    }
    return "SyncError";
}

void SyncError::throwUnlessSuccess(const DatabaseReply &reply, Code refused)
{
    if (!reply.sent)
        throw SyncError(Code::invalidURL);
    // Status 0 means no answer and has to be tested before `isSuccess()`, or it would be reported
    // as a refusal and lose its transport text.
    if (reply.status == 0)
        throw SyncError(Code::transportFailed, reply.errorText);
    if (!reply.isSuccess())
        throw SyncError(refused);
}
