#include "platform/app_fonts.h"

#include "platform/platform_log.h"

#include <QFontDatabase>
#include <QStringList>

// The resources live in the static core library, whose initialiser the linker
// would drop unless something refers to it.
static void initBundledResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace AppFonts {
namespace {
const QString archivo = QStringLiteral("Archivo");
const QString spaceMono = QStringLiteral("Space Mono");

bool isLoaded(const QString &family)
{
    registerBundled();
    return QFontDatabase::families().contains(family);
}
} // namespace

int registerBundled()
{
    static const int loaded = [] {
        initBundledResources();
        const QStringList files = {
            QStringLiteral(":/fonts/archivo-400.woff"),
            QStringLiteral(":/fonts/archivo-600.woff"),
            QStringLiteral(":/fonts/archivo-700.woff"),
            QStringLiteral(":/fonts/space-mono-400.woff"),
            QStringLiteral(":/fonts/space-mono-700.woff"),
        };
        int count = 0;
        for (const QString &file : files) {
            if (QFontDatabase::addApplicationFont(file) >= 0)
                ++count;
            else
                qCWarning(lcPlatform, "Could not load the bundled font %s", qPrintable(file));
        }
        return count;
    }();
    return loaded;
}

QString titleFamily()
{
    return isLoaded(archivo) ? archivo : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QString monoFamily()
{
    return isLoaded(spaceMono) ? spaceMono : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QFont title(qreal pointSize, QFont::Weight weight)
{
    QFont font(titleFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont mono(qreal pointSize, QFont::Weight weight)
{
    QFont font(monoFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace AppFonts
