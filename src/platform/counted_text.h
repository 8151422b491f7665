#pragma once

#include <QLocale>
#include <QString>

// "1 file", "3 files": a count and the noun that fits it. Every count the
// window shows is worded through this, so none reads "1 files". The number is
// written by `locale` (the C locale writes plain digits).
QString countedText(qint64 count, const QString &one, const QString &many, const QLocale &locale = QLocale::c());
