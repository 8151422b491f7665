#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// Why a Drive or upload operation failed, with the text the screens show.
// Transport failures are not among these: they arrive as the HTTP layer's
// `HttpTransportError`, passed on unchanged.
class DriveError : public UserFacingError {
public:
    enum class Code {
        httpError,            // a Drive reply with an error status
        exportDetailedFailed, // preparing an item failed; the detail is the text
        passRefused,          // the upload pass or its byte transfer was refused; the detail is the code
        notAuthenticated,
        invalidURL,
        invalidResponse,
        missingId,            // a reply lacks the identifier or session address it must carry
        exportFailed,
        unreadableReply,      // a success reply that doesn't hold the record it should
        fileUnreadable,       // the file to send can't be read; the detail is its name
    };

    explicit DriveError(Code code, QString detail = {}, int status = 0);
    static DriveError httpError(int status, QString message) { return DriveError(Code::httpError, std::move(message), status); }
    static DriveError passRefused(QString code) { return DriveError(Code::passRefused, std::move(code)); }

    Code code() const { return m_code; }
    // The message of an HTTP error, the refusal code, the export text or the file name.
    QString detail() const { return m_detail; }
    int status() const { return m_status; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

    // The text of a refusal code; codes compare exactly, case included.
    static QString refusalText(const QString &code);

private:
    Code m_code;
    QString m_detail;
    int m_status;
};
