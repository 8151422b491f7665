/*
 * Copies a library item's identifier, duration, path and pixel size into a PhotoAsset; name and
 * place are set only when the item has them, otherwise PhotoAsset's defaults stay.
 */
#include "search/library_photo_asset.h"

PhotoAsset libraryPhotoAsset(const LibraryAsset &asset)
{
    PhotoAsset made;
    made.localIdentifier = asset.localIdentifier;
    made.duration = asset.duration;
    made.originalPath = asset.path;
    if (!asset.originalFilename.isEmpty())
        made.originalName = asset.originalFilename;
    if (asset.location) {
        made.latitude = asset.location->latitude;
        made.longitude = asset.location->longitude;
        made.altitude = asset.location->altitude;
    }
    made.pixelWidth = asset.pixelWidth;
    made.pixelHeight = asset.pixelHeight;
    return made;
}
