#pragma once

#include "model/archive.h"
#include "model/archive_invite.h"
#include "screens/create/join_archive_services.h"
#include "screens/create/join_archive_text.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

// The join screen's state and flows: the code typed or handed in, its
// look-up, the preview of the record found and the join.
//
// Only a code of the invite-code form is looked up (after dropping every
// white space, a pasted line break or a typed space, and upper-casing);
// anything else sends nothing. The preview shows only what the looked-up
// record holds, never the text of the link or notice that carried the code.
// A look-up sends the code in the field when it started; at most one runs.
class JoinArchiveController : public QObject {
    Q_OBJECT
public:
    explicit JoinArchiveController(JoinArchiveServices services, QObject *parent = nullptr);

    const JoinArchiveServices &services() const { return m_services; }
    QString inviteCode() const { return m_inviteCode; }
    bool isLooking() const { return m_isLooking; }
    const std::optional<ArchiveInvite> &foundInvite() const { return m_foundInvite; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool hasJoined() const { return m_hasJoined; }
    const std::optional<Archive> &joinedArchive() const { return m_joinedArchive; }
    JoinArchiveText::Phase phase() const;
    // "Look Up Code" is enabled: a code of the right form, no look-up running.
    bool canLookUp() const;

    // The field's text as typed; a failure text stays until the next look-up.
    void setInviteCode(const QString &text);
    // On showing: a code handed in fills an empty field and is looked up.
    void applyPrefillCode(const std::optional<QString> &prefill);
    // Looks the field's code up; nothing while canLookUp() is false.
    QCoro::Task<> lookUpCode();
    // Adds the found archive to the joined ones, records the join and
    // rewrites the user's contributions; the confirmation shows.
    void joinArchive();
    // From the preview back to the entry, the code kept.
    void back();
    // "Scan My Photos Now": hands the joined archive to the host.
    void scanNow();

Q_SIGNALS:
    void stateChanged();
    // The sheet closes, then the host searches the user's photos for the archive.
    void scanRequested(const Archive &archive);

private:
    JoinArchiveServices m_services;
    QString m_inviteCode;
    bool m_isLooking = false;
    std::optional<ArchiveInvite> m_foundInvite;
    std::optional<QString> m_errorMessage;
    bool m_hasJoined = false;
    std::optional<Archive> m_joinedArchive;
};
