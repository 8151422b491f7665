#pragma once

#include <QString>

#include <exception>

// An error that carries the words the user reads. The services' errors
// derive from it, so a screen turns any failure into text with one catch.
// `what()` stays the error's code name, for logs.
class UserFacingError : public std::exception {
public:
    // The text users see.
    virtual QString description() const = 0;
};

// The user's words for a caught error: a user-facing error's description,
// else the error's own text.
QString userFacingText(const std::exception &error);
