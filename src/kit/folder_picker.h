#pragma once

#include <QStringList>

#include <optional>

class QWidget;

// Asks the user for one or more folders or drives to search; empty when the
// user cancels. The dialog cannot create folders.
QStringList pickFoldersToSearch(QWidget *parent = nullptr);

// Asks the user for the folder that holds their pictures, starting at
// `current`, over the parent's window; none when the user cancels.
std::optional<QString> pickPictureFolder(QWidget *parent, const QString &current);
