// loomvale-gallery <folder> [name-filter]: draws every registered page offscreen
// at device pixel ratios 1 and 2, one PNG each (<name>@1x.png, <name>@2x.png),
// so screens can be looked at without clicking through the program.
#include "gallery_registry.h"

#include "kit/brand_color.h"
#include "kit/light_appearance.h"
#include "platform/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

QPalette darkDesktopPalette()
{
    QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::ButtonText, Qt::white);
    return dark;
}

bool drawPage(const GalleryPage &page, const QDir &folder)
{
    std::unique_ptr<QWidget> widget(page.build());
    if (!widget)
        return false;
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(page.size.isEmpty() ? widget->sizeHint() : page.size);
    widget->show();
    // Let layouts settle and delayed item layouts run before drawing.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const QString base = folder.filePath(page.name);
    QDir().mkpath(QFileInfo(base).path());
    for (int ratio : {1, 2}) {
        QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(BrandColor::paper());
        widget->render(&image);
        if (!image.save(QStringLiteral("%1@%2x.png").arg(base).arg(ratio)))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        err << "usage: loomvale-gallery <folder> [name-filter]\n";
        return 2;
    }
    AppFonts::registerBundled();
    QApplication::setFont(AppFonts::title(13));
    // The pages are drawn as on a dark desktop: its theme's palette first,
    // then the program's own appearance over it, as the program starts.
    QApplication::setPalette(darkDesktopPalette());
    LightAppearance::apply(app);
    const QDir folder(args[1]);
    QDir().mkpath(folder.path());
    const QString filter = args.size() > 2 ? args[2] : QString();

    std::vector<const GalleryPage *> pages = GalleryPage::all();
    std::sort(pages.begin(), pages.end(), [](auto *a, auto *b) { return a->name < b->name; });
    int failed = 0, drawn = 0;
    for (const GalleryPage *page : pages) {
        if (!filter.isEmpty() && !page->name.contains(filter))
            continue;
        if (drawPage(*page, folder)) {
            ++drawn;
        } else {
            err << "could not draw " << page->name << "\n";
            ++failed;
        }
    }
    err << drawn << " pages drawn into " << folder.absolutePath() << "\n";
    return failed == 0 && drawn > 0 ? 0 : 1;
}
