#pragma once

#include <QString>

#include <exception>

// What a failed upload call tells the user, and the part of it that may go
// into telemetry: the kind of error, never a server's own message (which can
// echo addresses) nor a file's name.
struct UploadFailure {
    QString userText;
    QString telemetryText; // at most 120 characters

    static UploadFailure from(std::exception_ptr error);
    static UploadFailure fromText(const QString &text);
};
