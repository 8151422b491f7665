/*
 * Builds a folder's label and drive flag from its path and a volume description; when the volume
 * has no name, the last path component serves alone.
 */
#include "sources/mac_folder_source.h"

#include <QFileInfo>

MacFolderSource::Naming MacFolderSource::nameFor(const QString &path, const VolumeInfo::Description &volume)
{
    const QString component = QFileInfo(path).fileName();
    const bool isDrive = volume.isVolume || VolumeInfo::isUnderDriveMountFolder(path);
    if (!isDrive || volume.volumeName.isEmpty() || volume.volumeName == component)
        return {isDrive, component};
    return {true, volume.volumeName + QStringLiteral(" \u00B7 ") + component};
}
