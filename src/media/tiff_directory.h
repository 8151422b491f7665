#pragma once

#include <QByteArrayView>
#include <QList>

#include <optional>

// The entries of one directory (IFD) of a TIFF structure, the form EXIF takes
// inside every still-image container. Read straight from the bytes, so the
// metadata readers can find the directories they need before handing the
// structure to the EXIF decoder.
struct TiffDirectory {
    struct Entry {
        quint16 tag = 0;
        quint32 value = 0;      // the four value bytes as one number: an offset, or a LONG value
        qsizetype at = 0;       // where the entry starts in the structure
    };

    bool bigEndian = false;
    QList<Entry> entries;

    // The byte order of a TIFF header ("II" or "MM"); none when there is none.
    static std::optional<bool> isBigEndian(QByteArrayView tiff);
    // The offset of the first directory, from the header.
    static std::optional<quint32> firstOffset(QByteArrayView tiff);
    // The directory at `offset`; none when its table runs past the bytes.
    static std::optional<TiffDirectory> read(QByteArrayView tiff, quint32 offset);

    const Entry *find(quint16 tag) const;
};
