#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// A request that got no HTTP answer. The text names the failure kind only, so
// it never carries an address, a query or a header; callers pass the error on
// unchanged.
class HttpTransportError : public UserFacingError {
public:
    enum class Kind { refused, closed, hostNotFound, timedOut, aborted, insecure, networkLost, other };

    explicit HttpTransportError(Kind kind);
    Kind kind() const { return m_kind; }
    // The text users see.
    QString description() const override;
    const char *what() const noexcept override;

private:
    Kind m_kind;
};
