#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QtEndian>

// Small readers of the binary containers the metadata readers and the movie
// table check walk.
namespace ByteReads {

// Up to `size` bytes from offset `at`: fewer at the end of the device, none
// when it cannot seek there or the read fails.
QByteArray readAt(QIODevice &device, qint64 at, qint64 size);

// Callers check the bounds first.
inline quint16 be16(QByteArrayView bytes, qsizetype at) { return qFromBigEndian<quint16>(bytes.data() + at); }
inline quint32 be32(QByteArrayView bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.data() + at); }
inline quint64 be64(QByteArrayView bytes, qsizetype at) { return qFromBigEndian<quint64>(bytes.data() + at); }

constexpr quint32 fourCC(const char (&code)[5])
{
    return quint32(quint8(code[0])) << 24 | quint32(quint8(code[1])) << 16
        | quint32(quint8(code[2])) << 8 | quint32(quint8(code[3]));
}

} // namespace ByteReads
