#pragma once

#include <QString>

#include <exception>

// The invite services' errors, thrown from their awaitable operations.
class InviteError : public std::exception {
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
    QString description() const;
    const char *what() const noexcept override;

private:
    Code m_code;
};
