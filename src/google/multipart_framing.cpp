#include "google/multipart_framing.h"

MultipartFraming MultipartFraming::make(const QByteArray &boundary, const QByteArray &metadataJson,
                                        const QByteArray &mediaType)
{
    MultipartFraming framing;
    framing.head = "--" + boundary + "\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n" + metadataJson
                   + "\r\n--" + boundary + "\r\nContent-Type: " + mediaType + "\r\n\r\n";
    framing.tail = "\r\n--" + boundary + "--\r\n";
    return framing;
}
