#pragma once

#include <QByteArray>

// The bytes around a file's bytes in a multipart upload: the metadata part
// and the media part's header before them, the closing boundary after.
struct MultipartFraming {
    QByteArray head;
    QByteArray tail;

    static MultipartFraming make(const QByteArray &boundary, const QByteArray &metadataJson, const QByteArray &mediaType);
};
