#pragma once

#include "model/archive_event.h"

// One ordinary archive event with every required field set, for tests that
// need an event and change only what they check.
ArchiveEvent sampleEvent();
