/*
 * Prepares text for display in four ways: cut to a width, wrapped to a number of lines, or put in
 * a tool tip, whole or only where the shown name is cut. Cutting and wrapping measure the raw text
 * and isolate the result last.
 */
#include "kit/others_text.h"

#include <QTextLayout>

QString elidedIsolatedText(const QString &text, const QFontMetrics &metrics, int width, Qt::TextElideMode mode)
{
    return isolatedText(metrics.elidedText(text, mode, width));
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
        // The last line allowed takes all the remaining text, not just its own share, so
        // elidedText adds the "…" only when that rest is too wide.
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

QString shownNameToolTip(const QString &name)
{
    return shownNameCuts(name) ? plainToolTip(isolatedText(name)) : QString();
}
