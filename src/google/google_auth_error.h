#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// Why a token or user-info request failed. The text follows "Sign-in failed: "
// and never holds a token, a code or an address.
class GoogleAuthError : public UserFacingError {
public:
    enum class Code { network, unreadableReply, noAccount };

    // `networkText` is the HTTP layer's secret-free transport error text.
    explicit GoogleAuthError(Code code, QString networkText = {});
    Code code() const { return m_code; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

private:
    Code m_code;
    QString m_networkText;
};
