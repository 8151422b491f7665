#include "platform/web_auth_error.h"

QString WebAuthError::description() const
{
    switch (m_code) {
    case Code::cancelled:
        return QStringLiteral("The sign-in was cancelled.");
    case Code::timedOut:
        return QStringLiteral("The sign-in took too long. Please try again.");
    case Code::browserUnavailable:
        return QStringLiteral("No web browser could be opened for the sign-in.");
    case Code::listenerUnavailable:
        return QStringLiteral("Loomvale couldn't get ready to receive the sign-in.");
    }
    return {};
}

const char *WebAuthError::what() const noexcept
{
    switch (m_code) {
    case Code::cancelled:
        return "cancelled";
    case Code::timedOut:
        return "timedOut";
    case Code::browserUnavailable:
        return "browserUnavailable";
    case Code::listenerUnavailable:
        return "listenerUnavailable";
    }
    return "WebAuthError";
}
