#pragma once

#include <QFileDevice>
#include <QString>

// The program's own data on disk (its settings, the drive memories) is the
// user's alone: its folders have mode 0700 and its files 0600, set outright so
// the umask plays no part. Folders and files an older version left wider are
// tightened when they are next opened.
namespace PrivateFiles {
inline constexpr QFileDevice::Permissions folderPermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
inline constexpr QFileDevice::Permissions filePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes `base`/`relative` and gives every folder of `relative` (made now or
// there before) mode 0700. `base` is the system's (an XDG folder): it is made
// when missing, its mode left alone. False when a folder can't be made.
bool makeFolder(const QString &base, const QString &relative);

// Gives an open file mode 0600; a QSaveFile's temporary file is given it before
// anything is written, so the committed file never had another.
bool restrict(QFileDevice &file);

// Creates the file empty with mode 0600 when missing, else gives it that mode;
// for files another library writes, which then keeps the mode.
bool makeFile(const QString &path);
} // namespace PrivateFiles
