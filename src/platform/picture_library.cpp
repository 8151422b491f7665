#include "platform/picture_library.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

PictureLibrary::PictureLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

PictureLibrary PictureLibrary::fromSettings(const UserDefaults &defaults)
{
    const QString chosen = defaults.string(folderKey).value_or(QString());
    return PictureLibrary(chosen.isEmpty() ? picturesFolder() : chosen);
}

QString PictureLibrary::picturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

PictureLibrary::Authorization PictureLibrary::authorization() const
{
    const QFileInfo info(m_folder);
    if (!m_folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable())
        return Authorization::authorized;
    return Authorization::denied;
}
