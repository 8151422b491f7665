#pragma once

#include <QtGlobal>

// A uniformly distributed integer from 0 to below − 1, drawn from the
// operating system's cryptographically secure source (Lemire's
// multiply-and-reject, so no value is favoured). `below` must be positive.
quint64 randomInt(quint64 below);
