#include "google/google_auth_error.h"

GoogleAuthError::GoogleAuthError(Code code, QString networkText)
    : m_code(code)
    , m_networkText(std::move(networkText))
{
}

QString GoogleAuthError::description() const
{
    switch (m_code) {
    case Code::network:
        return m_networkText;
    case Code::unreadableReply:
        return QStringLiteral("Google's answer could not be used.");
    case Code::noAccount:
        return QStringLiteral("Google didn't say which account signed in.");
    }
    return {};
}

const char *GoogleAuthError::what() const noexcept
{
    switch (m_code) {
    case Code::network:
        return "network";
    case Code::unreadableReply:
        return "unreadableReply";
    case Code::noAccount:
        return "noAccount";
    }
    return "GoogleAuthError";
}
