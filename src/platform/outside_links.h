#pragma once

#include <QString>
#include <QUrl>

// The program's own pages and its contact address, as the build settings
// give them, made into the links its screens open (through the leaving-page
// confirmation). A setting that isn't what it should be gives no link.
namespace OutsideLinks {
// The site's page at `path` ("/terms"); empty unless the site is an http(s)
// address with a host. A trailing "/" of the site's own path is not doubled.
QUrl sitePage(const QUrl &site, const QString &path);
// "mailto:" and the address, with no subject, body or other query; empty
// unless the address is one plain mailbox ("name@host").
QUrl mailLink(const QString &address);
} // namespace OutsideLinks
