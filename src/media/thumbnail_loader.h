#pragma once

#include "media/thumbnail_decoder.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// Decodes pictures for tiles and previews off the window's thread and keeps
// the latest ones in a cache bounded by bytes. A request that is cancelled
// before its turn is never decoded, and one cancelled later is never
// delivered, so tiles that scroll away cost nothing more. Deliveries run on
// the window's thread; a request whose file gives no picture gets `failed`
// when given, and nothing otherwise, so a tile keeps drawing its loading image.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    using Ticket = quint64;
    // Files are named by their paths as the file system spells them.
    using Decoder = std::function<QImage(const QByteArray &path, QSize pixels, ThumbnailFit fit)>;

    static constexpr qint64 defaultCacheBytes = 128ll << 20;

    explicit ThumbnailLoader(qint64 cacheBytes = defaultCacheBytes, int threads = 0,
                             Decoder decoder = decodeThumbnail, QObject *parent = nullptr);
    // Cancels what is waiting and waits for the decodes under way.
    ~ThumbnailLoader() override;

    // The one loader the screens share.
    static ThumbnailLoader &shared();

    std::optional<QImage> cached(const QByteArray &path, QSize pixels, ThumbnailFit fit) const;
    Ticket request(const QByteArray &path, QSize pixels, ThumbnailFit fit, std::function<void(const QImage &)> done,
                   std::function<void()> failed = {});
    void cancel(Ticket ticket);
    int pendingCount() const { return int(m_pending.size()); }
    // Blocks until no decode runs; what they deliver still arrives afterwards.
    void waitForDecodes() { m_pool.waitForDone(); }

private:
    struct Pending {
        QByteArray key;
        std::shared_ptr<std::atomic_bool> cancelled;
        std::function<void(const QImage &)> done;
        std::function<void()> failed;
    };
    void deliver(Ticket ticket, const QImage &image);

    Decoder m_decoder;
    QThreadPool m_pool;
    QCache<QByteArray, QImage> m_cache;
    QHash<Ticket, Pending> m_pending;
    Ticket m_next = 0;
};
