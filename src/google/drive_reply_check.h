#pragma once

struct HttpResponse;

// Passes a Drive reply with a status from 200 to 299; otherwise throws
// `DriveError::httpError` with the status and the message worked out from the
// body. A request that got no answer throws its `HttpTransportError`.
void checkDriveResponse(const HttpResponse &response);
