#pragma once

#include "platform/user_defaults.h"

#include <QString>

// The user's picture library: one folder, the Pictures folder of the desktop
// (XDG), or the folder chosen in the settings. It stands where the phone has
// its photo library; the index of its items is built by PictureLibraryIndex.
class PictureLibrary {
public:
    // Access is all or nothing: there is no limited access to a folder.
    enum class Authorization { authorized, denied };

    // The settings key of a chosen folder; absent or empty means Pictures.
    static inline const QString folderKey = QStringLiteral("LVMac_LibraryFolder");

    explicit PictureLibrary(QString folder);
    static PictureLibrary fromSettings(const UserDefaults &defaults);
    static QString picturesFolder();

    const QString &folder() const { return m_folder; }
    // Authorized when the folder exists and can be read and entered.
    Authorization authorization() const;

private:
    QString m_folder;
};
