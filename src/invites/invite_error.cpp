#include "invites/invite_error.h"

QString InviteError::description() const
{
    switch (m_code) {
    case Code::invalidURL:
        return QStringLiteral("Invalid Firebase URL");
    case Code::writeFailed:
        return QStringLiteral("Failed to create invite code");
    case Code::lookupFailed:
        return QStringLiteral("Failed to look up invite code");
    case Code::codeNotFound:
        return QStringLiteral("Invite code not found. Check the code and try again.");
    case Code::deleteFailed:
        return QStringLiteral("Failed to delete invite code");
    case Code::archiveRetired:
        return QStringLiteral("This archive has been retired by its owner and is no longer active.");
    case Code::archiveLapsed:
        return QStringLiteral("This archive is paused while its owner renews — check back soon.");
    case Code::beingSetUp:
        return QStringLiteral("This archive is still being set up — check back soon!");
    }
    Q_UNREACHABLE();
}

const char *InviteError::what() const noexcept
{
    switch (m_code) {
    case Code::invalidURL:
        return "invalidURL";
    case Code::writeFailed:
        return "writeFailed";
    case Code::lookupFailed:
        return "lookupFailed";
    case Code::codeNotFound:
        return "codeNotFound";
    case Code::deleteFailed:
        return "deleteFailed";
    case Code::archiveRetired:
        return "archiveRetired";
    case Code::archiveLapsed:
        return "archiveLapsed";
    case Code::beingSetUp:
        return "beingSetUp";
    }
    return "InviteError";
}
