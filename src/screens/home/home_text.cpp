#include "screens/home/home_text.h"

#include <QUuid>

#include <algorithm>

namespace {
const QString kArchivePrefix = QStringLiteral("archive:");
} // namespace

namespace HomeText {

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
    if (word == u"create")
        return signedIn ? HomeSheet::CreateArchive : HomeSheet::Drive;
    if (word.startsWith(kArchivePrefix))
        return HomeSheet::ArchiveDetail;
    const auto found = sheets.find(word);
    if (found == sheets.end())
        return std::nullopt;
    return found->second;
}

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

QString signInLabel(bool invitationPending)
{
    return invitationPending ? QStringLiteral("Sign in & Join") : QStringLiteral("Sign in with Google");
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
    return QStringLiteral("%1 event%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString contributeLabel(bool owner)
{
    return owner ? QStringLiteral("Scan") : QStringLiteral("Contribute");
}

UploadItem uploadItem(bool uploading, bool complete)
{
    if (uploading)
        return UploadItem::progress;
    return complete ? UploadItem::done : UploadItem::none;
}

double ringFraction(double progress)
{
    return std::clamp(progress, 0.04, 1.0);
}

QString badge(int count)
{
    return count >= 1 ? QString::number(count) : QString();
}

} // namespace HomeText
