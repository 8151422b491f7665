#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// Google's user-info answer: who signed in. Keys not listed are ignored.
struct GoogleUserInfo {
    std::optional<QString> id;
    std::optional<QString> email;
    std::optional<QString> name;
    std::optional<QString> picture;

    // Any object reads; a listed key holding something other than text fails.
    static std::optional<GoogleUserInfo> fromJson(const QJsonObject &object);
};
