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
    // path). Throws SendPrepError: unreadable or notShrunk from the copy,
    // notPrepared when its file can't be created, notSaved when writing it
    // fails.
    static SendableFile prepare(const LVFileSource &source, bool forceOriginal, const PrivateTempFolder &folder);

    SendableFile(SendableFile &&other) noexcept;
    SendableFile &operator=(SendableFile &&other) noexcept;
    SendableFile(const SendableFile &) = delete;
    SendableFile &operator=(const SendableFile &) = delete;
    ~SendableFile();

    QString path() const { return m_path; }
    bool isTemporary() const { return m_temporary; }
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
