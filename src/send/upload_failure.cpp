/*
 * Turns a caught upload exception into two texts, one to show and one for telemetry. The handlers
 * run from the specific error types down to a catch-all, so whatever was thrown ends as a pair of
 * texts.
 */
#include "send/upload_failure.h"

#include "google/drive_error.h"
#include "platform/user_facing_error.h"
#include "search/send_prep_error.h"

namespace {
constexpr qsizetype kTelemetryLength = 120;

QString telemetryCut(const QString &text)
{
    return text.left(kTelemetryLength);
}

// A Drive error's text without what came from outside the program.
QString driveTelemetryText(const DriveError &error)
{
    switch (error.code()) {
    // Only the status number is kept: with a status of 404 the text reads "Google Drive error
    // (HTTP 404)".
    case DriveError::Code::httpError:
        return QStringLiteral("Google Drive error (HTTP %1)").arg(error.status());
    case DriveError::Code::exportDetailedFailed:
    case DriveError::Code::fileUnreadable:
        return QString::fromLatin1(error.what());
    default:
        return error.description();
    }
}
} // namespace

UploadFailure UploadFailure::fromText(const QString &text)
{
    return {text, telemetryCut(text)};
}

UploadFailure UploadFailure::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DriveError &drive) {
        return {drive.description(), telemetryCut(driveTelemetryText(drive))};
    } catch (const SendPrepError &prep) {
        return {prep.description(), QString::fromLatin1(prep.what())};
    } catch (const std::exception &other) {
        return fromText(userFacingText(other));
    } catch (...) {
    }
    // Reached when the thrown object matched none of the typed handlers, so there is no text of
    // its own to use.
    return fromText(DriveError::refusalText({}));
}
