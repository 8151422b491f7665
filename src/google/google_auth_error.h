#pragma once

#include <QString>

#include <exception>

// Why a token or user-info request failed. The text follows "Sign-in failed: "
// and never holds a token, a code or an address.
class GoogleAuthError : public std::exception {
public:
    enum class Code { network, unreadableReply, noAccount };

    // `networkText` is the HTTP layer's secret-free transport error text.
    explicit GoogleAuthError(Code code, QString networkText = {});
    Code code() const { return m_code; }
    // The text users see.
    QString description() const;
    const char *what() const noexcept override;

private:
    Code m_code;
    QString m_networkText;
};
