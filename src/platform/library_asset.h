#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// Where a picture or video of the library was taken; altitude in metres
// above sea level when the file says.
struct LibraryLocation {
    double latitude = 0;
    double longitude = 0;
    std::optional<double> altitude;

    friend bool operator==(const LibraryLocation &, const LibraryLocation &) = default;
};

// One picture or video of the user's picture library (PictureLibrary), as its
// index knows it.
struct LibraryAsset {
    enum class MediaType { image = 1, video = 2 };
    // How the item came into the library: taken by the user, kept from
    // someone else's shared album, or imported from another computer.
    enum class Source { userLibrary, shared, imported };

    // Stays the same while the file keeps its place, size and modification
    // time within the library.
    QString localIdentifier;
    MediaType mediaType = MediaType::image;
    std::optional<QDateTime> creationDate; // camera wall-clock time in the capture zone
    std::optional<LibraryLocation> location;
    double duration = 0; // seconds; 0 for a still
    int pixelWidth = 0;  // 0 when unknown
    int pixelHeight = 0;
    QByteArray path;           // the original file, as the file system spells it
    QString originalFilename;  // its name, for showing and for the name rules
    bool screenshot = false;
    Source source = Source::userLibrary;

    bool isVideo() const { return mediaType == MediaType::video; }

    friend bool operator==(const LibraryAsset &, const LibraryAsset &) = default;
};
