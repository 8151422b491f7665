/*
 * Collects the gallery's pages as their global constants are constructed, and pumps events until
 * video pages have checked their files.
 */
#include "gallery_registry.h"

#include "preview/video_page.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

namespace {
std::vector<const GalleryPage *> &registry()
{
    // Made on first use, so it exists whichever file's constants are constructed first.
    static std::vector<const GalleryPage *> pages;
    return pages;
}
} // namespace

GalleryPage::GalleryPage(QString name, QSize size, Build build)
    : name(std::move(name))
    , size(size)
    , build(std::move(build))
{
    // Keeps the address, so a page must live as long as the program.
    registry().push_back(this);
}

const std::vector<const GalleryPage *> &GalleryPage::all()
{
    return registry();
}

void settleVideoPages(QWidget *root)
{
    const auto checked = [root] {
        const QList<VideoPage *> pages = root->findChildren<VideoPage *>();
        return std::all_of(pages.begin(), pages.end(),
                           [](const VideoPage *page) { return page->isReady() || page->isUnplayable(); });
    };
    QDeadlineTimer deadline(20000);
    while (!checked() && !deadline.hasExpired()) {
        // Drawing has to be repeated in the loop, as pages may appear late.
        root->grab(); // a page checks its file once it is drawn
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}
