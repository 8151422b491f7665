#pragma once

#include "search/mac_match.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// Matches made by hand for the results' rules and widgets: an event with a
// day (or none), and a match of one item to it, full unless a partial
// reason is given.
namespace MatchSamples {

std::shared_ptr<const MacEvent> event(const QString &id, std::optional<QDateTime> day, bool allTime = false);
// 20:00 in New York on that day.
std::shared_ptr<const MacEvent> eventOn(const QString &id, int year, int month, int day);

MacMatch match(const QString &itemKey, const std::shared_ptr<const MacEvent> &event,
               std::optional<QString> partialReason = std::nullopt, bool video = false,
               const QByteArray &file = {});

} // namespace MatchSamples
