#pragma once

#include <QSet>
#include <QString>

// A file from the user's folders or drives, prepared for sending. The send
// preparation fills it in; matched items carry it so uploads can recognise the
// same bytes wherever they lie.
struct LVFileSource {
    QString path;
    qint64 size = 0;
    QString sha256; // lower-case hexadecimal digest of the bytes
    double duration = 0; // seconds; 0 for a still

    // Lower-case extensions of the video files the program sends.
    static const QSet<QString> &videoExtensions()
    {
        static const QSet<QString> extensions{QStringLiteral("mov"), QStringLiteral("mp4"), QStringLiteral("m4v"),
                                              QStringLiteral("avi"), QStringLiteral("mts"), QStringLiteral("m2ts"),
                                              QStringLiteral("3gp"), QStringLiteral("mpg"), QStringLiteral("mpeg")};
        return extensions;
    }
};
