#include "platform/http_transport_error.h"

HttpTransportError::HttpTransportError(Kind kind)
    : m_kind(kind)
{
}

QString HttpTransportError::description() const
{
    switch (m_kind) {
    case Kind::refused:
        return QStringLiteral("The server refused the connection.");
    case Kind::closed:
        return QStringLiteral("The server closed the connection.");
    case Kind::hostNotFound:
        return QStringLiteral("The server could not be found.");
    case Kind::timedOut:
        return QStringLiteral("The request timed out.");
    case Kind::aborted:
        return QStringLiteral("The request was cancelled.");
    case Kind::insecure:
        return QStringLiteral("A secure connection to the server could not be made.");
    case Kind::networkLost:
        return QStringLiteral("The network connection was lost.");
    case Kind::other:
        break;
    }
    return QStringLiteral("The network request failed.");
}

const char *HttpTransportError::what() const noexcept
{
    switch (m_kind) {
    case Kind::refused:
        return "refused";
    case Kind::closed:
        return "closed";
    case Kind::hostNotFound:
        return "hostNotFound";
    case Kind::timedOut:
        return "timedOut";
    case Kind::aborted:
        return "aborted";
    case Kind::insecure:
        return "insecure";
    case Kind::networkLost:
        return "networkLost";
    case Kind::other:
        break;
    }
    return "other";
}
