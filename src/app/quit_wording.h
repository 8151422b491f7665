#pragma once

#include <QString>

#include <optional>

// What the window asks before it closes while work is under way.
struct QuitWording {
    QString title;
    QString text;
    QString detail;
    friend bool operator==(const QuitWording &, const QuitWording &) = default;
};

// Nothing to ask when neither an upload nor a search runs.
std::optional<QuitWording> quitWording(bool uploading, bool searching);
