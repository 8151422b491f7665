#pragma once

#include <QString>

// Single requests that each once broke the stand-in for every user; each
// scenario starts its own server (the program at `server`) and prints what
// happened.
void rolloverBatchKey(const QString &server);
void negativePageToken(const QString &server);
void deepValueThenRestart(const QString &server);
void largeWriteBesideReads(const QString &server, int mebibytes);
