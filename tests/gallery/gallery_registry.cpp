#include "gallery_registry.h"

namespace {
std::vector<const GalleryPage *> &registry()
{
    static std::vector<const GalleryPage *> pages;
    return pages;
}
} // namespace

GalleryPage::GalleryPage(QString name, QSize size, Build build)
    : name(std::move(name))
    , size(size)
    , build(std::move(build))
{
    registry().push_back(this);
}

const std::vector<const GalleryPage *> &GalleryPage::all()
{
    return registry();
}
