#pragma once

#include <QUrl>

// A valid http or https address with a host: what the program is willing to
// send a request or a browser to.
bool isWebAddress(const QUrl &url);
