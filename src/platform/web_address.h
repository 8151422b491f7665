#pragma once

#include <QUrl>

// A valid http or https address with a host: what the program is willing to
// send a request or a browser to.
inline bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}
