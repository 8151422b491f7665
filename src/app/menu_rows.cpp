/*
 * Turns a MenuState into the sidebar's rows as plain values, with no widgets or signals. build
 * lays out what the state allows in a fixed order, through helpers that fill in either a command
 * or a pane; reachable can then thin such a list to the rows that lead somewhere. Neither keeps
 * anything between calls, so a changed state simply means building the list again.
 */
#include "app/menu_rows.h"

#include "kit/brand_color.h"
#include "model/admin_emails.h"
#include "platform/counted_text.h"

namespace {

MenuRow row(QString icon, QColor tint, QString title, QString command, std::optional<QString> subtitle = {})
{
    MenuRow r;
    r.icon = std::move(icon);
    r.tint = std::move(tint);
    r.title = std::move(title);
    r.command = std::move(command);
    r.subtitle = std::move(subtitle);
    return r;
}

// The command stays empty because the pane says what the row does. Each pane row in build names a
// different pane, so at most one comes out selected.
MenuRow paneRow(QString icon, QString title, MacPane pane, const MenuState &state,
                std::optional<QString> subtitle = {})
{
    MenuRow r = row(std::move(icon), BrandColor::brandBlue(), std::move(title), {}, std::move(subtitle));
    r.pane = pane;
    r.selected = state.pane == pane;
    return r;
}

MenuRow section(QString title)
{
    MenuRow r;
    r.kind = MenuRow::Kind::Section;
    r.title = std::move(title);
    return r;
}

// Ownership comes from the caller, which knows the list the archive was in. It decides the icon,
// tint and role word; the command is the same either way.
MenuRow archiveRow(const Archive &archive, bool owned)
{
    const QString role = owned ? QStringLiteral("Owner") : QStringLiteral("Contributor");
    return row(owned ? QStringLiteral("folder.circle.fill") : QStringLiteral("person.3.fill"),
               owned ? BrandColor::brandBlue() : BrandColor::brandGreen(), archive.name,
               MenuRows::archiveCommand(archive.id),
               role + QStringLiteral(" · ")
                   + countedText(archive.archiveEvents.size(), QStringLiteral("event"), QStringLiteral("events")));
}

} // namespace

namespace MenuRows {


// False when signed out and for a user with no archives at all, so both still get Create Archive;
// a single owned archive also makes it false.
bool isContributorOnly(const MenuState &state)
{
    return state.isSignedIn && state.myArchives.isEmpty() && !state.joinedArchives.isEmpty();
}

// A header goes in on trial and comes out again if another header or the end follows before a kept
// row. With SOCIAL's rows all refused, SOCIAL sits at 0, ARCHIVES removes it and takes 0 itself,
// and the first kept row under ARCHIVES settles it.
QList<MenuRow> reachable(const QList<MenuRow> &rows, const std::function<bool(const QString &)> &reaches)
{
    QList<MenuRow> kept;
    qsizetype sectionAt = -1; // the section header waiting for its first row
    for (const MenuRow &row : rows) {
        if (row.kind == MenuRow::Kind::Section) {
            // The waiting header is the last entry in the list, since a kept row resets sectionAt.
            // It must go before size() is read, or the new index would be one too high.
            if (sectionAt >= 0)
                kept.removeAt(sectionAt);
            sectionAt = kept.size();
            kept << row;
            continue;
        }
        // A refused row leaves sectionAt alone, so its header keeps waiting. An empty reaches is
        // tested before the call, which would otherwise throw.
        if (!row.pane && reaches && !reaches(row.command))
            continue;
        sectionAt = -1;
        kept << row;
    }
    if (sectionAt >= 0)
        kept.removeAt(sectionAt);
    return kept;
}

QString archiveCommand(const QUuid &id)
{
    // QUuid writes lowercase digits; the uppercasing covers the ID alone and leaves the prefix as
    // it is.
    return QStringLiteral("archive:") + id.toString(QUuid::WithoutBraces).toUpper();
}

QList<MenuRow> build(const MenuState &state, const QSet<QString> &adminEmails)
{
    const QColor blue = BrandColor::brandBlue();
    QList<MenuRow> rows;
    rows << paneRow(QStringLiteral("house.fill"), QStringLiteral("Home"), MacPane::Home, state);
    rows << row(QStringLiteral("person.crop.circle.fill"), blue, QStringLiteral("Profile"), QStringLiteral("profile"),
                state.username ? std::optional(u'@' + *state.username) : std::nullopt);
    rows << row(QStringLiteral("cloud.fill"), blue, QStringLiteral("Google Drive"), QStringLiteral("drive"));
    MenuRow notifications =
        row(QStringLiteral("bell.fill"), blue, QStringLiteral("Notifications"), QStringLiteral("notifications"));
    // Set before the row is appended, because the list takes a copy.
    if (state.unreadCount > 0)
        notifications.badge = QString::number(state.unreadCount);
    rows << notifications;
    rows << row(QStringLiteral("arrow.up.circle.fill"), blue, QStringLiteral("Uploads"), QStringLiteral("uploads"));

    rows << section(QStringLiteral("SOCIAL"));
    rows << row(QStringLiteral("person.2.fill"), blue, QStringLiteral("Friends"), QStringLiteral("friends"),
                state.friendCount > 0
                    ? std::optional(countedText(state.friendCount, QStringLiteral("friend"), QStringLiteral("friends")))
                    : std::nullopt);
    // Shares its command with the Friends row, so both lead to the same place; with no requests
    // the row is left out.
    if (state.incomingRequestCount > 0)
        rows << row(QStringLiteral("person.badge.plus"), BrandColor::brandRed(), QStringLiteral("Friend Requests"),
                    QStringLiteral("friends"), QString::number(state.incomingRequestCount) + QStringLiteral(" pending"));

    rows << section(QStringLiteral("ARCHIVES"));
    if (!isContributorOnly(state))
        rows << row(QStringLiteral("plus.circle.fill"), blue, QStringLiteral("Create Archive"), QStringLiteral("create"));
    rows << row(QStringLiteral("ticket.fill"), blue, QStringLiteral("Join with Invite Code"), QStringLiteral("join"));
    const qsizetype all = state.myArchives.size() + state.joinedArchives.size();
    if (all > 0)
        rows << row(QStringLiteral("archivebox.fill"), blue, QStringLiteral("Manage Archives"),
                    QStringLiteral("manage"), countedText(all, QStringLiteral("archive"), QStringLiteral("archives")));
    for (const Archive &archive : state.myArchives)
        rows << archiveRow(archive, true);
    for (const Archive &archive : state.joinedArchives)
        rows << archiveRow(archive, false);

    rows << section(QStringLiteral("ON THIS COMPUTER"));
    rows << paneRow(QStringLiteral("magnifyingglass"), QStringLiteral("Search this computer"), MacPane::SearchMac, state,
                    QStringLiteral("Photos, folders and drives"));
    rows << paneRow(QStringLiteral("gearshape.fill"), QStringLiteral("Settings"), MacPane::Settings, state);

    rows << section(QString());
    rows << row(QStringLiteral("info.circle"), blue, QStringLiteral("About & Legal"), QStringLiteral("about"));
    // The address is tested first, since a signed-out state may have none to read.
    if (state.userEmail && isAdminEmail(*state.userEmail, adminEmails))
        rows << row(QStringLiteral("person.badge.key.fill"), blue, QStringLiteral("Beta Access"),
                    QStringLiteral("beta"),
                    state.pendingRequests > 0 ? QStringLiteral("🔴 %1 waiting for approval").arg(state.pendingRequests)
                                              : QStringLiteral("allowlist & kill switch"));
    return rows;
}

} // namespace MenuRows
