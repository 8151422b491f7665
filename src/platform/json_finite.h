#pragma once

#include <QJsonValue>

namespace JsonFinite {

// Qt writes NaN and infinities as null, which would store a latitude of
// "nothing" (read back as 0). Writers check their bodies with this first and
// refuse to send such a value.
bool holdsOnlyFiniteNumbers(const QJsonValue &value);

} // namespace JsonFinite
