#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

class ElidedLabel;

// A plain-text label in one of the page styles.
QLabel *pageText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
// The same, wrapped to the label's width.
QLabel *wrappedPageText(const QString &text, const QFont &font, const QColor &color,
                        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QWidget *parent = nullptr);
// The same for one line of someone else's text, cut to the label's width.
ElidedLabel *elidedPageText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
