#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// The invite services' errors, thrown from their awaitable operations.
class InviteError : public UserFacingError {
public:
    enum class Code {
        invalidURL,
        writeFailed,
        lookupFailed,
        codeNotFound,
        deleteFailed,
        archiveRetired,
        archiveLapsed,
        beingSetUp,
    };

    explicit InviteError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

private:
    Code m_code;
};
