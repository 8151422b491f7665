/*
 * Turns plain state into what the home screen shows and opens: menu rows, labels, counts, banner
 * flags and the sheet behind a command word. The functions keep no changing state and touch no
 * widget, so the same input gives the same answer and callers ask again after each change. Command
 * words tie the parts together: sideMenuRows puts one on each selectable row, reachableSideMenu
 * drops rows whose word leads nowhere, and sheetForCommand maps a word to its sheet. A word
 * written in one place must therefore match the other exactly.
 */
#include "screens/home/home_text.h"

#include "kit/brand_color.h"
#include "kit/others_text.h"
#include "platform/counted_text.h"
#include "platform/horizontal_trim.h"
#include "platform/outside_links.h"
#include "platform/web_address.h"

#include <QUuid>

#include <algorithm>

namespace {
// Shared by sheetForCommand and archiveIdOfCommand, so both recognise the same words as naming an
// archive.
const QString kArchivePrefix = QStringLiteral("archive:");


// Leaves the kind at its default, which is what marks the row as selectable for reachableSideMenu.
// Dividers and headers set their own kind and carry no command.
SideMenuRow menuRow(QString symbol, QColor tint, QString title, QString command,
                    std::optional<QString> subtitle = std::nullopt)
{
    return SideMenuRow{.symbol = std::move(symbol),
                       .tint = std::move(tint),
                       .title = std::move(title),
                       .subtitle = std::move(subtitle),
                       .command = std::move(command)};
}

SideMenuRow divider()
{
    return SideMenuRow{.kind = SideMenuRow::Kind::divider};
}

SideMenuRow header(QString title)
{
    return SideMenuRow{.kind = SideMenuRow::Kind::header, .title = std::move(title)};
}
} // namespace

namespace HomeText {

// Words with a rule of their own are settled first, the rest by exact lookup in a table built
// once. An "archive:" word gives the detail sheet whatever follows the prefix; the identifier is
// read separately by archiveIdOfCommand.
std::optional<HomeSheet> sheetForCommand(const QString &word, bool signedIn)
{
    static const std::map<QString, HomeSheet> sheets{
        {QStringLiteral("profile"), HomeSheet::Profile},
        {QStringLiteral("drive"), HomeSheet::Drive},
        {QStringLiteral("friends"), HomeSheet::Friends},
        {QStringLiteral("notifications"), HomeSheet::Notifications},
        {QStringLiteral("uploads"), HomeSheet::UploadStatus},
        {QStringLiteral("join"), HomeSheet::JoinArchive},
        {QStringLiteral("manage"), HomeSheet::ArchivesList},
        {QStringLiteral("about"), HomeSheet::About},
        {QStringLiteral("beta"), HomeSheet::BetaAdmin},
    };
    // Kept out of the table because its answer depends on the sign-in.
    if (word == u"create")
        return signedIn ? HomeSheet::CreateArchive : HomeSheet::Drive;
    if (word.startsWith(kArchivePrefix))
        return HomeSheet::ArchiveDetail;
    const auto found = sheets.find(word);
    if (found == sheets.end())
        return std::nullopt;
    return found->second;
}

// Nothing means the word has no prefix. The bare word "archive:" still gives a value, an empty
// string, so a caller has to tell the two apart.
std::optional<QString> archiveIdOfCommand(const QString &word)
{
    if (!word.startsWith(kArchivePrefix))
        return std::nullopt;
    return word.mid(kArchivePrefix.size());
}

QString archiveIdText(const Archive &archive)
{
    return archive.id.toString(QUuid::WithoutBraces).toUpper();
}

// Each group after the first starts with a divider, then its header if it has one.
// reachableSideMenu relies on this order to find the groups, so a new group has to begin the same
// way.
QList<SideMenuRow> sideMenuRows(const SideMenuState &state)
{
    const bool in = state.isSignedIn;
    QList<SideMenuRow> rows;
    if (in) {
        rows << menuRow(QStringLiteral("person.crop.circle.fill"), Qt::white, QStringLiteral("Profile"),
                        QStringLiteral("profile"),
                        state.username ? std::optional(u'@' + *state.username) : std::nullopt);
        rows << divider();
    }
    // One command for both states: only the symbol, tint and title follow the sign-in.
    rows << menuRow(in ? QStringLiteral("cloud.fill") : QStringLiteral("cloud"), in ? BrandColor::systemGreen() : QColor(Qt::white),
                    in ? QStringLiteral("Google Drive") : QStringLiteral("Sign in to Google"), QStringLiteral("drive"));
    if (in) {
        rows << divider() << header(QStringLiteral("SOCIAL"));
        rows << menuRow(QStringLiteral("person.2.fill"), BrandColor::systemGreen(), QStringLiteral("Friends"),
                        QStringLiteral("friends"),
                        state.friendCount >= 1 ? std::optional(countedText(state.friendCount, QStringLiteral("friend"), QStringLiteral("friends")))
                                               : std::nullopt);
        // Shares its command with the Friends row, so both rows are reachable or unreachable
        // together.
        if (state.incomingRequestCount > 0)
            rows << menuRow(QStringLiteral("person.badge.plus"), BrandColor::systemRed(), QStringLiteral("Friend Requests"),
                            QStringLiteral("friends"), QStringLiteral("%1 pending").arg(state.incomingRequestCount));
    }
    rows << divider() << header(QStringLiteral("ARCHIVES"));
    // With 0 owned and 2 joined archives a signed-in user gets no Create row; with 0 and 0 the row
    // stays, as it does for anyone signed out.
    const bool contributorOnly = in && state.ownedCount == 0 && state.joinedCount > 0;
    if (!contributorOnly)
        rows << menuRow(QStringLiteral("plus.circle.fill"), BrandColor::systemYellow(), QStringLiteral("Create Archive"),
                        QStringLiteral("create"));
    rows << menuRow(QStringLiteral("ticket.fill"), BrandColor::systemYellow(), QStringLiteral("Join with Invite Code"),
                    QStringLiteral("join"));
    // Owned and joined count together: 1 owned and 2 joined read "3 archives".
    const int all = state.ownedCount + state.joinedCount;
    if (all > 0)
        rows << menuRow(QStringLiteral("archivebox.fill"), BrandColor::systemYellow(), QStringLiteral("Manage Archives"),
                        QStringLiteral("manage"), countedText(all, QStringLiteral("archive"), QStringLiteral("archives")));
    rows << divider();
    QColor about(Qt::white);
    about.setAlphaF(0.7);
    rows << menuRow(QStringLiteral("info.circle"), about, QStringLiteral("About & Legal"), QStringLiteral("about"));
    if (state.isAdmin)
        rows << menuRow(QStringLiteral("person.badge.key.fill"), BrandColor::brandGold(), QStringLiteral("Beta Access"),
                        QStringLiteral("beta"),
                        state.pendingRequests < 1
                            ? QStringLiteral("allowlist & kill switch")
                            : QStringLiteral("🔴 %1 waiting for approval").arg(state.pendingRequests));
    return rows;
}

// Collects rows into a group and moves it to the result only once a selectable row in it has
// passed. If "friends" leads nowhere, both rows with that word go, and the SOCIAL header and its
// divider with them.
QList<SideMenuRow> reachableSideMenu(const QList<SideMenuRow> &rows,
                                     const std::function<bool(const QString &)> &reaches)
{
    // The groups begin at each divider; a group keeps its divider and header
    // only while a row of it is left.
    QList<SideMenuRow> kept;
    QList<SideMenuRow> group;
    bool groupHasRow = false;
    const auto close = [&] {
        if (groupHasRow)
            kept << group;
        group.clear();
        groupHasRow = false;
    };
    for (const SideMenuRow &row : rows) {
        // The group before is closed before the divider is appended below, so the divider belongs
        // to the group it opens.
        if (row.kind == SideMenuRow::Kind::divider)
            close();
        if (row.kind == SideMenuRow::Kind::row) {
            if (!reaches(row.command))
                continue;
            groupHasRow = true;
        }
        group << row;
    }
    // No divider follows the last group, so it has to be closed here or its rows would be lost.
    close();
    // When the first group is dropped, the next one's divider would head the menu with nothing
    // above it to separate.
    if (!kept.isEmpty() && kept.first().kind == SideMenuRow::Kind::divider)
        kept.removeFirst();
    return kept;
}

QString signInLabel(bool invitationPending)
{
    return invitationPending ? QStringLiteral("Sign in & Join") : QStringLiteral("Sign in with Google");
}

QString landingCode(const QString &typed)
{
    return trimmedHorizontal(typed.toUpper());
}

// The length is taken before trimming and the emptiness after it: eight letters and two spaces
// pass, though the resulting code has eight characters, while ten spaces fail.
bool continueEnabled(const QString &typed)
{
    // Counted in characters as typed, so a letter beyond the basic plane is one.
    return typed.toUcs4().size() >= 10 && !landingCode(typed).isEmpty();
}

// The update flag passes through unchanged, whereas the claim needs every one of its conditions. A
// user with 0 owned and 1 joined archive gets no claim banner even when one waits.
HomeBanners homeBanners(const HomeBannerState &state)
{
    const bool contributorOnly = state.isSignedIn && state.ownedCount == 0 && state.joinedCount > 0;
    return HomeBanners{
        .update = state.updateAvailable,
        .claim = state.isSignedIn && !contributorOnly && state.claimWaiting && state.claimOffered,
    };
}

QUrl updatePageLink(const QUrl &setting)
{
    if (isWebAddress(setting))
        return setting;
    // A mailbox alone: a subject or body in the setting is not passed on.
    if (setting.scheme() == u"mailto" && !setting.hasQuery() && !setting.hasFragment())
        return OutsideLinks::mailLink(setting.path());
    // The empty address is the sign for "no page"; callers test for it before opening anything.
    return {};
}

QString claimSource(const QString &archiveName)
{
    return shownName(archiveName) + QStringLiteral(" · set up for you by Loomvale");
}

QString moreRaces(qsizetype count)
{
    return QStringLiteral("and %1 more race%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString welcome(const QString &name)
{
    return QStringLiteral("Welcome, ") + name;
}

QString roleChip(bool owner)
{
    return owner ? QStringLiteral("Owner") : QStringLiteral("Contributor");
}

QString eventCount(qsizetype count)
{
    return countedText(count, QStringLiteral("event"), QStringLiteral("events"));
}

QString contributeLabel(bool owner)
{
    return owner ? QStringLiteral("Scan") : QStringLiteral("Contribute");
}

// A user with no archives at all is not a contributor: 0 and 0 give false, 0 and 1 give true, 1
// and 5 give false.
bool isContributorOnly(qsizetype owned, qsizetype joined)
{
    return owned == 0 && joined > 0;
}

QString archivesCount(qsizetype count)
{
    return u'(' + QString::number(count) + u')';
}

std::optional<QString> seeAllArchives(qsizetype count)
{
    // With two rows shown, 2 archives give nothing and 3 give "See all 3 archives →".
    if (count <= shownArchiveRows)
        return std::nullopt;
    return QStringLiteral("See all %1 archives →").arg(count);
}

QString contributorTitle(qsizetype joined)
{
    return joined == 1 ? QStringLiteral("Your Archive") : QStringLiteral("Your Archives");
}

// Only a finished count reaches the numbers; the other states return early, so a failed count
// can't be taken for zero files.
MediaCountText mediaCountText(const DriveCount &count)
{
    using Kind = MediaCountText::Kind;
    switch (count.state) {
    case DriveCount::State::notAsked:
        return {};
    case DriveCount::State::counting:
        return {.kind = Kind::loading};
    case DriveCount::State::failed:
        return {.kind = Kind::unknown};
    case DriveCount::State::counted:
        break;
    }
    if (count.media.photos <= 0 && count.media.videos <= 0)
        return {.kind = Kind::empty};
    // A kind of media with no files keeps its text unset: 3 photos and 0 videos give "3 photos"
    // and no video text.
    MediaCountText text{.kind = Kind::counted};
    if (count.media.photos >= 1)
        text.photos = countedText(count.media.photos, QStringLiteral("photo"), QStringLiteral("photos"));
    if (count.media.videos >= 1)
        text.videos = countedText(count.media.videos, QStringLiteral("video"), QStringLiteral("videos"));
    return text;
}

// Uploading wins over complete, so a new upload shows its ring even if the earlier result is still
// set.
UploadItem uploadItem(bool uploading, bool complete)
{
    if (uploading)
        return UploadItem::progress;
    return complete ? UploadItem::done : UploadItem::none;
}

// 0 becomes 0.04, 0.5 stays as it is and 1.2 becomes 1.
double ringFraction(double progress)
{
    return std::clamp(progress, 0.04, 1.0);
}

QString badge(int count)
{
    return count >= 1 ? QString::number(count) : QString();
}

} // namespace HomeText
