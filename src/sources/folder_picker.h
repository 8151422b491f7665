#pragma once

#include <QStringList>

class QWidget;

// Asks the user for one or more folders or drives to search; empty when the
// user cancels. The dialog cannot create folders.
QStringList pickFoldersToSearch(QWidget *parent = nullptr);
