#pragma once

#include "screens/upload/upload_controller.h"

class MacArchiveStore;
class MacSources;
class SafetyCalls;
class UIApplication;

// What an archive's search screen takes from its surroundings: the window's
// places to search and archive store, the contribute check, the upload
// screen's services (which its send step hands on, and whose defaults and
// clock the screen uses too) and the desktop that opens web pages. The host
// makes it from the composition root.
struct MacArchiveServices {
    MacArchiveStore &store;
    MacSources &sources;
    SafetyCalls &safety;
    UploadScreenServices upload;
    UIApplication &application;
};
