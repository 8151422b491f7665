#include "google/drive_error.h"

#include <QHash>

DriveError::DriveError(Code code, QString detail, int status)
    : m_code(code)
    , m_detail(std::move(detail))
    , m_status(status)
{
}

QString DriveError::refusalText(const QString &code)
{
    const QString ownerMustConnect =
        QStringLiteral("This archive isn't ready for uploads yet \u2014 its owner needs to connect their Drive.");
    static const QHash<QString, QString> texts{
        {QStringLiteral("archive_retired"), QStringLiteral("This archive has been retired by its owner.")},
        {QStringLiteral("archive_lapsed"), QStringLiteral("This archive is paused while its owner renews.")},
        {QStringLiteral("submissions_paused"), QStringLiteral("This archive is no longer accepting submissions.")},
        {QStringLiteral("archive_not_ready"), QStringLiteral("This archive is still being set up \u2014 check back soon.")},
        {QStringLiteral("owner_not_connected"), ownerMustConnect},
        {QStringLiteral("owner_reconnect_needed"), ownerMustConnect},
        // The backend's own seat check, when a seat was taken after the client's.
        {QStringLiteral("contributor_banned"),
         QStringLiteral("This archive isn't accepting your uploads. Contact the archive owner.")},
        {QStringLiteral("seats_full"),
         QStringLiteral("This archive has no free contributor seats. Ask the archive owner to request more \u2014 your "
                        "photos aren't going anywhere.")},
        // Addresses that differ only in punctuation share one key in the ledgers.
        {QStringLiteral("email_key_taken"),
         QStringLiteral("Another account whose e-mail address differs from yours only in its punctuation already "
                        "sends photos to this archive. Sign in with that account to upload here.")},
        {QStringLiteral("session_mint_failed"),
         QStringLiteral("The archive's storage didn't accept the upload \u2014 the owner may be out of Drive space.")},
    };
    return texts.value(code, QStringLiteral("Upload hit a problem \u2014 nothing was lost. Please try again."));
}

QString DriveError::description() const
{
    switch (m_code) {
    case Code::httpError:
        return m_detail.isEmpty() ? QStringLiteral("Google Drive error (HTTP %1)").arg(m_status)
                                  : QStringLiteral("Google Drive error (HTTP %1): %2").arg(m_status).arg(m_detail);
    case Code::exportDetailedFailed:
        return m_detail;
    case Code::passRefused:
        return refusalText(m_detail);
    case Code::notAuthenticated:
        return QStringLiteral("Not signed in to Google. Please sign in again.");
    case Code::invalidURL:
        return QStringLiteral("Invalid Drive API URL");
    case Code::invalidResponse:
        return QStringLiteral("Invalid response from Google");
    case Code::missingId:
        return QStringLiteral("Folder was created but no ID returned");
    case Code::exportFailed:
        return QStringLiteral("Failed to export photo/video from library");
    case Code::unreadableReply:
        return QStringLiteral("Google Drive's answer could not be read.");
    case Code::fileUnreadable:
        return QStringLiteral("Couldn't read ") + m_detail;
    }
    return {};
}

const char *DriveError::what() const noexcept
{
    switch (m_code) {
    case Code::httpError:
        return "httpError";
    case Code::exportDetailedFailed:
        return "exportDetailedFailed";
    case Code::passRefused:
        return "passRefused";
    case Code::notAuthenticated:
        return "notAuthenticated";
    case Code::invalidURL:
        return "invalidURL";
    case Code::invalidResponse:
        return "invalidResponse";
    case Code::missingId:
        return "missingId";
    case Code::exportFailed:
        return "exportFailed";
    case Code::unreadableReply:
        return "unreadableReply";
    case Code::fileUnreadable:
        return "fileUnreadable";
    }
    return "DriveError";
}
