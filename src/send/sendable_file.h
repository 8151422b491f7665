#pragma once

#include "model/lv_file_source.h"

#include <QString>

class PrivateTempFolder;

// The file an upload sends for one file source: the original itself, or a
// shrunk JPEG written for this upload into a private temporary folder. A
// written copy is removed when this object goes, on every path, so the
// uploader keeps it exactly as long as it sends the bytes.
class SendableFile {
public:
    // The original when `forceOriginal` or the file is a video, else the
    // shrunk copy under a fresh random name (nothing in the file chooses the
    // path). An original whose name the text form of a path can't hold goes
    // through a link to it, under a fresh random name in the folder, so the
    // uploader, which takes paths as text, reads the file's own bytes. Throws
    // SendPrepError: unreadable or notShrunk from the copy, notPrepared when
    // its file or the link can't be created, notSaved when writing it fails.
    static SendableFile prepare(const LVFileSource &source, bool forceOriginal, const PrivateTempFolder &folder);

    SendableFile(SendableFile &&other) noexcept;
    SendableFile &operator=(SendableFile &&other) noexcept;
    SendableFile(const SendableFile &) = delete;
    SendableFile &operator=(const SendableFile &) = delete;
    ~SendableFile();

    QString path() const { return m_path; } // opens with QFile
    bool isTemporary() const { return m_temporary; } // a copy or a link, removed with this object
    QString mimeType() const { return m_mimeType; }
    QString sentAs() const { return m_sentAs; } // "original" or "jpeg_2048"
    // The lower-case extension of what is sent, for its upload name: the
    // original's own ("heic", "mp4"; empty when it has none), or "jpg".
    QString extension() const { return m_extension; }

private:
    SendableFile(QString path, bool temporary, QString mimeType, QString sentAs, QString extension);
    void removeCopy();

    QString m_path;
    bool m_temporary = false;
    QString m_mimeType;
    QString m_sentAs;
    QString m_extension;
};
