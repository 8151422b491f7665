#include "kit/others_text.h"

#include <QTextLayout>

namespace {
constexpr char16_t firstStrongIsolate = u'\u2068';
constexpr char16_t popDirectionalIsolate = u'\u2069';
} // namespace

QString isolatedText(const QString &text)
{
    return firstStrongIsolate + text + popDirectionalIsolate;
}

QString elidedIsolatedText(const QString &text, const QFontMetrics &metrics, int width, Qt::TextElideMode mode)
{
    return isolatedText(metrics.elidedText(text, mode, width));
}

QString shownName(const QString &name)
{
    if (!shownNameCuts(name))
        return isolatedText(name);
    qsizetype cut = longestShownName - 1;
    if (name.at(cut).isLowSurrogate())
        --cut; // never half a character
    return isolatedText(name.left(cut) + u'\u2026');
}

QString wrappedIsolatedText(const QString &text, const QFont &font, int width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return isolatedText(lines.join(QChar::LineSeparator));
}

QString plainToolTip(const QString &text)
{
    return QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

bool shownNameCuts(const QString &name)
{
    return name.size() > longestShownName;
}

QString shownNameToolTip(const QString &name)
{
    return shownNameCuts(name) ? plainToolTip(isolatedText(name)) : QString();
}
