#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// An invitation as a join link carries it: "loomvale://join/<CODE>" or
// "tavrin://join/<CODE>", optionally with further codes for several races in
// query items named "also" ("?also=TAVR-EFGH-5678,TAVR-IJKL-9012").
struct JoinLink {
    QString code;           // upper-cased, an invite code
    QStringList alsoCodes;  // upper-cased, none repeated, never the main code

    friend bool operator==(const JoinLink &, const JoinLink &) = default;
};

namespace JoinLinks {

// Links come from other programs and web pages: anything longer is refused unread.
inline constexpr qsizetype maxLinkLength = 2048;
inline constexpr qsizetype maxAlsoCodes = 20;

// The invitation of a join link, or nothing when the text is not one: another
// scheme or host, a main code that is not an invite code ("TAVR-", four
// letters, "-", four digits), or a text over `maxLinkLength`. The main code is
// the last path part with text in it, so a link ending in "/" reads the same.
// Further codes that are not invite codes are dropped, and only the first 20
// are kept.
std::optional<JoinLink> parse(const QString &text);

} // namespace JoinLinks
