#pragma once

#include <QString>

// The stand-in under load: each scenario starts its own server (the program
// at `server`), drives it and prints rates, latencies and memory.
void writesAsTheTreeGrows(const QString &server, bool withDataFolder);
void burstsOfConcurrentRequests(const QString &server, int clients, int rounds);
void slowClientsBesideANormalOne(const QString &server, int slowClients);
void requestLogGrowth(const QString &server, int requests);
