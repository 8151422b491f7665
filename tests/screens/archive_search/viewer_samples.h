#pragma once

#include "search/mac_match.h"

#include <QDateTime>
#include <QString>

// Matches for the viewer's tests: a file item taken at `taken`, matched to
// an event of that name and venue.
MacMatch sampleMatch(const QString &path, const QDateTime &taken, const QString &eventName = QStringLiteral("Night Run"),
                     const QString &venue = QStringLiteral("Pier 40"), bool video = false);
