#pragma once

#include "model/photo_asset.h"
#include "platform/library_asset.h"

// What an upload of a picture-library item needs of its asset: the original
// file and the facts its manifest record gives.
PhotoAsset libraryPhotoAsset(const LibraryAsset &asset);
