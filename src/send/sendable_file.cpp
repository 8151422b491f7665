/*
 * Decides what an upload reads for one source and ties any temporary file to the lifetime of a
 * move-only object. The temporary flag is the whole ownership record: it is set for copies and
 * links, clear for an original used in place, and handed over on a move so that one object alone
 * deletes the file.
 */
#include "send/sendable_file.h"

#include "media/media_paths.h"
#include "platform/private_temp_folder.h"
#include "platform/raw_path.h"
#include "search/send_prep_error.h"
#include "search/shrunk_jpeg.h"
#include "send/file_source_reader.h"

#include <QFile>

SendableFile SendableFile::prepare(const LVFileSource &source, bool forceOriginal, const PrivateTempFolder &folder)
{
    if (forceOriginal || MediaPaths::isVideo(source.path)) {
        const QString mimeType = FileSourceReader::mimeType(source.path);
        const QString extension = MediaPaths::lowerExtension(source.path);
        // Used in place and marked not temporary, so the destructor leaves the user's file alone.
        if (RawPath::holdsAsText(source.path))
            return SendableFile(RawPath::shown(source.path), false, mimeType, QStringLiteral("original"), extension);
        // The link keeps the extension, with its dot added only when there is one: "heic" gives
        // ".heic".
        const std::optional<QString> link = folder.createLink(source.path, extension.isEmpty() ? QString() : u'.' + extension);
        if (!link)
            throw SendPrepError(SendPrepError::Code::notPrepared, source.originalName);
        return SendableFile(*link, true, mimeType, QStringLiteral("original"), extension);
    }

    // Shrinking comes before the file is created, so a picture that can't be shrunk leaves nothing
    // behind.
    const QByteArray jpeg = ShrunkJpeg::make(source.path, source.originalName);
    const std::unique_ptr<QFile> file = folder.createFile(QStringLiteral(".jpg"));
    if (!file)
        throw SendPrepError(SendPrepError::Code::notPrepared, source.originalName);
    // Owned from here, so a failed write removes the partial file too.
    SendableFile copy(file->fileName(), true, QStringLiteral("image/jpeg"), QStringLiteral("jpeg_2048"), QStringLiteral("jpg"));
    // Flushing brings out errors of bytes still buffered, which a full count from write() alone
    // wouldn't show.
    if (file->write(jpeg) != jpeg.size() || !file->flush())
        throw SendPrepError(SendPrepError::Code::notSaved, source.originalName);
    file->close();
    // close() returns nothing, so a failure in it can be seen only here.
    if (file->error() != QFileDevice::NoError)
        throw SendPrepError(SendPrepError::Code::notSaved, source.originalName);
    return copy;
}

SendableFile::SendableFile(QString path, bool temporary, QString mimeType, QString sentAs, QString extension)
    : m_path(std::move(path))
    , m_temporary(temporary)
    , m_mimeType(std::move(mimeType))
    , m_sentAs(std::move(sentAs))
    , m_extension(std::move(extension))
{
}

// Clearing the other's flag keeps its destructor from deleting the file this object now owns.
SendableFile::SendableFile(SendableFile &&other) noexcept
    : m_path(std::exchange(other.m_path, {}))
    , m_temporary(std::exchange(other.m_temporary, false))
    , m_mimeType(std::move(other.m_mimeType))
    , m_sentAs(std::move(other.m_sentAs))
    , m_extension(std::move(other.m_extension))
{
}

SendableFile &SendableFile::operator=(SendableFile &&other) noexcept
{
    // Without this test, assigning an object to itself would delete its own file.
    if (this != &other) {
        // The old copy has to go while its path is still known.
        removeCopy();
        m_path = std::exchange(other.m_path, {});
        m_temporary = std::exchange(other.m_temporary, false);
        m_mimeType = std::move(other.m_mimeType);
        m_sentAs = std::move(other.m_sentAs);
        m_extension = std::move(other.m_extension);
    }
    return *this;
}

SendableFile::~SendableFile()
{
    removeCopy();
}

void SendableFile::removeCopy()
{
    if (m_temporary)
        QFile::remove(m_path);
    m_temporary = false;
}
