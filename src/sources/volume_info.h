#pragma once

#include <QString>

// What the scans and the source list need to know about the volume a folder
// lies on. Drives are mount points; removable ones are mounted under
// "/media/", "/run/media/" or "/mnt/".
class VolumeInfo {
public:
    struct Description {
        bool isVolume = false;   // the path is the mount point itself
        QString volumeName;      // the file-system label, empty when it has none
    };
    static Description describe(const QString &path);

    // Whether the path lies under one of the folders removable drives are mounted in.
    static bool isUnderDriveMountFolder(const QString &path);

    // Whether the path lies on a fixed disk of this computer: not under the
    // drive mount folders, not a network or user-space file system, not on a
    // USB or removable block device. Anything that cannot be told counts as
    // not internal.
    static bool isInternal(const QString &path);
};
