#pragma once

#include "platform/user_facing_error.h"

#include <QString>

// Why a file could not be made ready to send: it is no image that can be
// opened, its pixels could not be reduced, or the copy could not be created
// or written. The upload shows the text as that item's failure.
class SendPrepError : public UserFacingError {
public:
    enum class Code { unreadable, notShrunk, notPrepared, notSaved };

    SendPrepError(Code code, QString fileName);
    Code code() const { return m_code; }
    // "Couldn't read photo.heic" and the like; the name is the file's own.
    QString description() const override;
    const char *what() const noexcept override;

private:
    Code m_code;
    QString m_fileName;
};
