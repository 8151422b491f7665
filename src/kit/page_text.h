#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

// A plain-text label in one of the page styles.
QLabel *pageText(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);
