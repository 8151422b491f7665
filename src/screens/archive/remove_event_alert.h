#pragma once

#include <QString>

#include <functional>

class QWidget;

// The "Remove Event?" confirmation over the parent: "Remove" (destructive)
// runs `onRemove`; "Cancel", the default, and any other dismissal do nothing.
void openRemoveEventAlert(QWidget *parent, const QString &message, std::function<void()> onRemove);
