/*
 * Takes one item of a batch from its local file to a Drive file id. A worker thread prepares the
 * file, then the coroutine sends it through an upload pass or as a resumable direct upload, and
 * each opened session is reported through the target's callback. Failures travel as exceptions;
 * the outer step turns just the unreadable-file ones into a passed-over item and lets the rest end
 * the batch. The Drive service and the temp folder are held by reference and must outlive every
 * upload.
 */
#include "send/item_upload.h"

#include "google/drive_error.h"
#include "google/google_drive_service.h"
#include "send/upload_manifest.h"
#include "google/upload_names.h"
#include "platform/raw_path.h"
#include "search/send_prep_error.h"
#include "send/sendable_file.h"
#include "send/sent_asset_details.h"

#include <QtConcurrent>

#include <QCoroFuture>

#include <memory>

namespace {

// The file to send and, for a picture-library item, what it was.
struct Prepared {
    std::shared_ptr<SendableFile> file;
    std::optional<LVAssetDetails> details;
    // Set when preparing failed; it carries the exception from the worker to the waiting
    // coroutine, which throws it again there.
    std::exception_ptr error;
};

// A picture-library item's original is a file here and goes the same road
// as any folder file.
LVFileSource sourceOf(const MatchedPhoto &item)
{
    if (item.file)
        return *item.file;
    LVFileSource source;
    source.path = item.asset->originalPath;
    source.originalName = item.asset->originalName.value_or(RawPath::shownFileName(source.path));
    return source;
}

// Runs on a worker thread and lets no exception out: whatever is thrown comes back in `error`.
// Details are made only for a picture-library item, and from the prepared file, so that step has
// to come second.
Prepared prepare(const MatchedPhoto &item, const LVFileSource &source, bool original, const PrivateTempFolder &temp)
{
    Prepared prepared;
    try {
        prepared.file = std::make_shared<SendableFile>(SendableFile::prepare(source, original, temp));
        if (!item.file)
            prepared.details = sentAssetDetails(item.asset->originalName, item.isVideo, *prepared.file);
    } catch (...) {
        prepared.error = std::current_exception();
    }
    return prepared;
}

bool refusedToken(const DriveError &error)
{
    return error.code() == DriveError::Code::httpError && (error.status() == 401 || error.status() == 403);
}

} // namespace

ItemUpload::ItemUpload(GoogleDriveService &drive, const PrivateTempFolder &temp)
    : m_drive(drive)
    , m_temp(temp)
{
}

QString ItemUpload::descriptionFor(const QString &contributorEmail)
{
    return QStringLiteral("Contributed by ") + contributorEmail + QStringLiteral(" via Loomvale");
}

// The arguments are taken by value because the coroutine still needs them after it has been
// suspended. An item that is passed over returns normally with `arrived` empty and its name in
// `unreadable`, so the caller has to look at both.
QCoro::Task<ItemEnd> ItemUpload::upload(int position, MatchedPhoto item, ItemTarget target, std::stop_token stop)
{
    ItemEnd end;
    end.position = position;
    try {
        end.arrived = co_await send(position, item, target, stop);
        co_return end;
    } catch (const SendPrepError &error) {
        if (error.code() != SendPrepError::Code::unreadable)
            throw;
    } catch (const DriveError &error) {
        if (error.code() != DriveError::Code::fileUnreadable)
            throw;
    }
    const LVFileSource source = sourceOf(item);
    end.unreadable = source.originalName.isEmpty() ? QFileInfo(source.path).fileName() : source.originalName;
    co_return end;
}

QCoro::Task<UploadedItem> ItemUpload::send(int position, MatchedPhoto item, ItemTarget target, std::stop_token stop)
{
    // Has to come before sourceOf(), which reads item.asset unchecked when there is no file. This
    // error isn't one of the unreadable codes, so upload() throws it on instead of passing the
    // item over.
    if (!item.file && (!item.asset || item.asset->originalPath.isEmpty()))
        throw DriveError(DriveError::Code::exportFailed);
    const LVFileSource source = sourceOf(item);
    // Only the copy used for naming gets the file. `item` itself stays as it was, so the uploaded
    // photo of a library item still has none.
    MatchedPhoto named = item;
    named.file = source;
    const QString fileName = UploadNames::uploadFileName(named, position, target.slug, target.original);

    const PrivateTempFolder &temp = m_temp;
    const bool original = target.original;
    // The worker fills a slot rather than a future's result, so no copy of
    // the prepared file outlives this item inside the future.
    const auto slot = std::make_shared<Prepared>();
    // The lambda owns copies of the slot, item and source, but holds the temp folder by reference.
    QFuture<void> preparing = QtConcurrent::run([slot, item, source, original, &temp] {
        *slot = prepare(item, source, original, temp);
    });
    co_await preparing;
    const Prepared prepared = std::exchange(*slot, {});
    if (prepared.error)
        std::rethrow_exception(prepared.error);
    // Holding the prepared file to the end removes a shrunk copy on every path.
    const std::shared_ptr<SendableFile> file = prepared.file;

    const QString path = file->path();
    const QString mimeType = file->mimeType();
    UploadedItem uploaded;
    uploaded.photo = item;
    uploaded.fileName = fileName;
    uploaded.details = prepared.details;
    // The size of what is really sent, which for a shrunk copy differs from the source's.
    const qint64 size = QFileInfo(path).size();
    // Refers to `target` and `uploaded` in this coroutine's frame, so it may be called only while
    // the upload is being awaited. The record is built with an empty Drive id, as the file has
    // none yet.
    const SessionOpened opened = [&target, &uploaded, size](const QUrl &session, const QString &folderId) {
        if (!target.sending)
            return;
        SendIntent intent;
        intent.session = session;
        intent.size = size;
        intent.record = UploadManifest::record(uploaded.photo, QString(), uploaded.fileName, folderId, target.original,
                                               uploaded.details);
        target.sending(intent);
    };
    // This route needs target.box as well. Its errors go straight to the caller; the retry further
    // down is for direct uploads only.
    if (target.pass) {
        const PassUploadContext context = *target.pass;
        const PassUploadResult pass =
            co_await m_drive.uploadPass().send(path, fileName, mimeType, target.event, context, stop, opened);
        target.box->offer(pass.subfolderId);
        uploaded.driveFileId = pass.driveFileId;
        co_return uploaded;
    }
    bool retried = false;
    for (;;) {
        try {
            uploaded.driveFileId = co_await m_drive.uploads().uploadResumable(
                path, mimeType, target.folderId, fileName, target.description, stop, opened);
            break;
        } catch (const DriveError &error) {
            // One retry at most: a 401 followed by a 403 throws the 403, and a 500 throws at once.
            if (retried || !refusedToken(error))
                throw;
        }
        retried = true;
        // Done after the handler because C++ allows no co_await inside a catch block. The call is
        // made for its effect on the account; the token isn't passed on from here.
        const QString token = co_await m_drive.ensureAccessToken();
        Q_UNUSED(token);
    }
    co_return uploaded;
}

QCoro::Task<PlacedItem> ItemUpload::copy(int position, UploadedItem earlier, QString folderId, QString contributorEmail,
                                         std::stop_token stop)
{
    // Everything but the Drive id is kept from the earlier upload, its file name included.
    UploadedItem copied = earlier;
    const QString description = descriptionFor(contributorEmail);
    copied.driveFileId =
        co_await m_drive.copyFile(earlier.driveFileId, folderId, earlier.fileName, description, stop);
    co_return PlacedItem(position, copied);
}
