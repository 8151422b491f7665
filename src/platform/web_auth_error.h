#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// Why a browser sign-in ended without an answer, thrown by WebAuthSession::start.
class WebAuthError : public UserFacingError {
public:
    enum class Code { cancelled, timedOut, browserUnavailable, listenerUnavailable };

    explicit WebAuthError(Code code) : m_code(code) {}

    Code code() const { return m_code; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

private:
    Code m_code;
};
