/*
 * Runs decodes on a thread pool and hands the results back through the loader's own thread. A
 * request is filed under a ticket, a worker decodes it and queues a delivery, and the delivery
 * fills the cache and calls back. The pending table and the cache have no lock, so requests,
 * cancels and cache lookups belong on the loader's thread; workers see just the shared cancel
 * flag. A request doesn't consult the cache, so callers ask it first.
 */
#include "media/thumbnail_loader.h"

#include <QMetaObject>

namespace {

// A 256x256 fill gives "256x256f:" and then the path. With the path last, no character in it can
// make two different requests share a key.
QByteArray keyOf(const QByteArray &path, QSize pixels, ThumbnailFit fit)
{
    return QByteArray::number(pixels.width()) + 'x' + QByteArray::number(pixels.height())
        + (fit == ThumbnailFit::fill ? 'f' : 'w') + ':' + path;
}

} // namespace

ThumbnailLoader::ThumbnailLoader(qint64 cacheBytes, int threads, Decoder decoder, QObject *parent)
    : QObject(parent)
    , m_decoder(std::move(decoder))
    , m_cache(cacheBytes)
{
    if (threads > 0)
        m_pool.setMaxThreadCount(threads);
}

ThumbnailLoader::~ThumbnailLoader()
{
    // The flags keep running decodes from posting results. The jobs use `this`, so the pool must
    // be drained before the members go.
    for (const Pending &pending : std::as_const(m_pending))
        pending.cancelled->store(true);
    m_pool.clear();
    m_pool.waitForDone();
}

ThumbnailLoader &ThumbnailLoader::shared()
{
    static ThumbnailLoader loader;
    return loader;
}

std::optional<QImage> ThumbnailLoader::cached(const QByteArray &path, QSize pixels, ThumbnailFit fit) const
{
    if (const QImage *image = m_cache.object(keyOf(path, pixels, fit)))
        return *image;
    return std::nullopt;
}

ThumbnailLoader::Ticket ThumbnailLoader::request(const QByteArray &path, QSize pixels, ThumbnailFit fit,
                                                 std::function<void(const QImage &)> done,
                                                 std::function<void()> failed)
{
    const Ticket ticket = ++m_next;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_pending.insert(ticket, Pending{keyOf(path, pixels, fit), cancelled, std::move(done), std::move(failed)});
    m_pool.start([this, ticket, cancelled, path, pixels, fit] {
        if (cancelled->load())
            return;
        QImage image = m_decoder(path, pixels, fit);
        // This spares a useless post; a cancel that comes later still is caught in deliver(),
        // where the ticket is no longer found.
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, ticket, image = std::move(image)] { deliver(ticket, image); }, Qt::QueuedConnection);
    });
    return ticket;
}

void ThumbnailLoader::cancel(Ticket ticket)
{
    const auto found = m_pending.find(ticket);
    if (found == m_pending.end())
        return;
    found->cancelled->store(true);
    m_pending.erase(found);
}

void ThumbnailLoader::deliver(Ticket ticket, const QImage &image)
{
    const auto found = m_pending.find(ticket);
    if (found == m_pending.end())
        return;
    // Copied and erased before any callback runs, since a callback may call request() or cancel()
    // and change the table under the iterator.
    const Pending pending = *found;
    m_pending.erase(found);
    if (image.isNull()) {
        if (pending.failed)
            pending.failed();
        return;
    }
    // The cost is the image's bytes. QCache deletes an object at once if it costs more than the
    // whole cache, so the callback gets `image` and not the cached copy.
    m_cache.insert(pending.key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes()));
    pending.done(image);
}
