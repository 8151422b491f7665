#include "platform/app_fonts.h"

#include "platform/platform_log.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

#include <cmath>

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
const QString titleCompanion = QStringLiteral("Inter");
const QString monoCompanion = QStringLiteral("JetBrains Mono");

bool isLoaded(const QString &family)
{
    registerBundled();
    return QFontDatabase::families().contains(family);
}

// The primary family, then the companion for the scripts it lacks.
QFont sized(const QString &primary, const QString &companion, qreal size, QFont::Weight weight)
{
    QFont font;
    QStringList families{primary};
    if (isLoaded(companion))
        families.append(companion);
    font.setFamilies(families);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    return font;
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
            QStringLiteral(":/fonts/inter-400.woff"),
            QStringLiteral(":/fonts/inter-600.woff"),
            QStringLiteral(":/fonts/inter-700.woff"),
            QStringLiteral(":/fonts/space-mono-400.woff"),
            QStringLiteral(":/fonts/space-mono-700.woff"),
            QStringLiteral(":/fonts/jetbrains-mono-400.woff"),
            QStringLiteral(":/fonts/jetbrains-mono-700.woff"),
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

QFont title(qreal size, QFont::Weight weight)
{
    return sized(titleFamily(), titleCompanion, size, weight);
}

QFont mono(qreal size, QFont::Weight weight)
{
    QFont font = sized(monoFamily(), monoCompanion, size, weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}

QByteArray symbolFontData()
{
    static const QByteArray data = [] {
        initBundledResources();
        QFile file(QStringLiteral(":/symbols/material-symbols-rounded.ttf"));
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcPlatform, "Could not load the bundled symbol font");
            return QByteArray();
        }
        return file.readAll();
    }();
    return data;
}

} // namespace AppFonts
