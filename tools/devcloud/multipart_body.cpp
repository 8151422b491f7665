#include "multipart_body.h"

std::optional<QList<BodyPart>> splitMultipart(const QByteArray &body, const QByteArray &boundary)
{
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    if (!body.startsWith(delimiter + "\r\n"))
        return std::nullopt;
    QList<BodyPart> parts;
    qsizetype at = delimiter.size() + 2;
    while (true) {
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", at);
        if (headersEnd < 0)
            return std::nullopt;
        BodyPart part;
        for (const QByteArray &line : body.mid(at, headersEnd - at).split('\n')) {
            const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = trimmed.indexOf(':');
            if (colon <= 0)
                return std::nullopt;
            if (trimmed.left(colon).trimmed().toLower() == "content-type")
                part.contentType = trimmed.mid(colon + 1).trimmed();
        }
        if (part.contentType.isEmpty())
            return std::nullopt;
        const qsizetype contentStart = headersEnd + 4;
        const qsizetype contentEnd = body.indexOf("\r\n" + delimiter, contentStart);
        if (contentEnd < 0)
            return std::nullopt;
        part.content = body.mid(contentStart, contentEnd - contentStart);
        parts.append(part);
        at = contentEnd + 2 + delimiter.size();
        if (body.mid(at, 2) == "\r\n") {
            at += 2;
            continue;
        }
        if (body.mid(at) == "--\r\n")
            return parts;
        return std::nullopt;
    }
}

QByteArray boundaryOf(const QByteArray &contentType)
{
    for (const QByteArray &parameter : contentType.split(';')) {
        const QByteArray trimmed = parameter.trimmed();
        if (trimmed.toLower().startsWith("boundary=")) {
            QByteArray value = trimmed.mid(9);
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return {};
}
