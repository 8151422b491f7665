#pragma once

#include "app/mac_pane.h"
#include "model/archive.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

#include <optional>

// What the sidebar shows, worked out from the published state alone, so the
// rows follow sign-in, archives, friends and notices without refresh logic.
struct MenuState {
    bool isSignedIn = false;
    std::optional<QString> userEmail;
    std::optional<QString> username;
    QList<Archive> myArchives;
    QList<Archive> joinedArchives;
    int friendCount = 0;
    int incomingRequestCount = 0;
    int unreadCount = 0;
    int pendingRequests = 0;
    MacPane pane = MacPane::Home;
};

struct MenuRow {
    enum class Kind { Row, Section };
    Kind kind = Kind::Row;
    QString icon; // the design's symbol name
    QColor tint;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> badge;
    bool selected = false;
    // Either a pane to show or a command word to run.
    std::optional<MacPane> pane;
    QString command;

    friend bool operator==(const MenuRow &, const MenuRow &) = default;
};

namespace MenuRows {
// The scrolling list, top to bottom, without the brand header and the
// Sign Out row below it.
QList<MenuRow> build(const MenuState &state, const QSet<QString> &adminEmails);
// The rows whose command leads to a screen (pane rows always do; with no
// test given, every row), without the section headers left with no row under them.
QList<MenuRow> reachable(const QList<MenuRow> &rows, const std::function<bool(const QString &)> &reaches);
// A signed-in user who owns nothing but takes part somewhere is not offered
// to create an archive.
bool isContributorOnly(const MenuState &state);
QString archiveCommand(const QUuid &id);
} // namespace MenuRows
