#pragma once

#include <QString>

// Upper-case UUID-shaped text from a + "|" + b by four 32-bit multiplicative
// hash lanes over the UTF-16 units. Several places compute it independently
// from the same inputs (an event's venue and date text, to pair it with its
// area), so the exact form matters; it carries no version or variant bits.
QString stableUUIDString(const QString &a, const QString &b);
