#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// One part of a multipart body: its Content-Type and its bytes.
struct BodyPart {
    QByteArray contentType;
    QByteArray content;
};

// Splits a multipart body strictly by the framing Drive's upload expects:
// "--B" CRLF, headers, CRLF CRLF, content, CRLF, … and "--B--" CRLF at the
// very end. Any byte out of place makes the whole body unreadable.
std::optional<QList<BodyPart>> splitMultipart(const QByteArray &body, const QByteArray &boundary);

// The boundary parameter of a "multipart/related; boundary=…" content type.
QByteArray boundaryOf(const QByteArray &contentType);
