#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

#include <optional>

// The one door to TurboJPEG. Decoding uses the DCT's own scaling, so a large
// JPEG is never decoded at full size when a smaller one will do. Each call
// has its own handle, so calls on many threads run at once.
class TurboJpegCodec {
public:
    // The image at the smallest scale whose longer side still reaches
    // `longSide` (full size when it is smaller already), as RGB32; absent
    // when the bytes are no JPEG TurboJPEG can turn into RGB (CMYK, damaged)
    // or it claims more pixels than any camera makes.
    static std::optional<QImage> decode(QByteArrayView jpeg, int longSide);
    // Baseline JPEG with 4:2:0 chroma at `quality` (1 to 100); empty on failure.
    static QByteArray encode(const QImage &image, int quality);
};
