#pragma once

#include "screens/upload/upload_controller.h"

class MacSources;

// What the send bar needs from the screen's surroundings: the upload
// screen's services, which it hands on, and the folders and drives a chosen
// file may lie in. The archive records come from `upload.archives`.
struct MacSendServices {
    UploadScreenServices upload;
    MacSources &sources;
};
