#pragma once

#include "platform/database_client.h"
#include "platform/user_facing_error.h"

#include <QString>

// The account services' errors: a request address that can't be formed, a
// refused read, write or delete, or no answer at all (its text comes from
// the HTTP client and is safe to show).
class SyncError : public UserFacingError {
public:
    enum class Code {
        invalidURL,
        fetchFailed,
        writeFailed,
        deleteFailed,
        transportFailed,
    };

    explicit SyncError(Code code, QString transportText = {})
        : m_code(code)
        , m_transportText(std::move(transportText))
    {
    }

    Code code() const { return m_code; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

    // Throws the error a reply stands for, `refused` when the database
    // answered with a status outside 2xx; returns when the request succeeded.
    static void throwUnlessSuccess(const DatabaseReply &reply, Code refused);

private:
    Code m_code;
    QString m_transportText;
};
