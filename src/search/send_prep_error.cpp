/*
 * Describes a failed send preparation in two ways: description puts the file's name after the
 * failed step, while what gives a fixed text without the name.
 */
#include "search/send_prep_error.h"

SendPrepError::SendPrepError(Code code, QString fileName)
    : m_code(code)
    , m_fileName(std::move(fileName))
{
}

QString SendPrepError::description() const
{
    switch (m_code) {
    case Code::unreadable:
        return QStringLiteral("Couldn't read ") + m_fileName;
    case Code::notShrunk:
        return QStringLiteral("Couldn't shrink ") + m_fileName;
    case Code::notPrepared:
        return QStringLiteral("Couldn't prepare ") + m_fileName;
    case Code::notSaved:
        return QStringLiteral("Couldn't save ") + m_fileName;
    }
    // Reached only by a value outside the listed codes; a new code needs its case in both
    // switches.
    return {};
}

// Returning literals allocates nothing, and the pointer outlives the exception object.
const char *SendPrepError::what() const noexcept
{
    switch (m_code) {
    case Code::unreadable:
        return "SendPrepError: unreadable";
    case Code::notShrunk:
        return "SendPrepError: notShrunk";
    case Code::notPrepared:
        return "SendPrepError: notPrepared";
    case Code::notSaved:
        return "SendPrepError: notSaved";
    }
    return "SendPrepError";
}
