#include "google/google_auth_error.h"

GoogleAuthError::GoogleAuthError(Kind kind, QString networkText)
    : m_kind(kind)
    , m_networkText(std::move(networkText))
{
}

QString GoogleAuthError::description() const
{
    switch (m_kind) {
    case Kind::network:
        return m_networkText;
    case Kind::unreadableReply:
        return QStringLiteral("Google's answer could not be used.");
    case Kind::noAccount:
        return QStringLiteral("Google didn't say which account signed in.");
    }
    return {};
}
