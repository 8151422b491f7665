#pragma once

#include <QString>

// Why a token or user-info request failed. The text follows "Sign-in failed: "
// and never holds a token, a code or an address.
class GoogleAuthError {
public:
    enum class Kind { network, unreadableReply, noAccount };

    // `networkText` is the HTTP layer's secret-free transport error text.
    explicit GoogleAuthError(Kind kind, QString networkText = {});
    Kind kind() const { return m_kind; }
    QString description() const;

private:
    Kind m_kind;
    QString m_networkText;
};
