#pragma once

#include "model/archive_invite.h"
#include "platform/session_actor.h"
#include "screens/multi_race/multi_race_join_services.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// A code of the list that will not be joined, and why.
struct LeftOutRace {
    QString code;
    QString archiveName; // empty when the record could not be read
    QString reason;      // a sentence the sheet shows

    friend bool operator==(const LeftOutRace &, const LeftOutRace &) = default;
};

// The several-races join sheet's state and flows: each code is looked up in
// turn, races that take photos and accept this user are kept, and one action
// joins them all.
//
// A code that fails is left out with its reason and the others go on. Only
// codes of the invite-code form reach a record or the contribute check, since
// they come from links and from the phone hand-off. The look-up and the join
// act for the session the look-up started in: after a sign-out or an account
// switch nothing is found and nothing is joined.
class MultiRaceJoinController : public QObject {
    Q_OBJECT
public:
    MultiRaceJoinController(MultiRaceJoinServices services, QStringList codes, QObject *parent = nullptr);

    const QStringList &codes() const { return m_codes; }
    bool isLooking() const { return m_isLooking; }
    const QList<ArchiveInvite> &found() const { return m_found; }
    int skippedCount() const { return int(m_leftOut.size()); }
    const QList<LeftOutRace> &leftOut() const { return m_leftOut; }

    // Runs once; a second call returns at once.
    QCoro::Task<> lookUpCodes();
    // Joins every found race and announces `ready`; nothing once the session
    // the look-up ran for has ended, or before the look-up has found a race.
    void joinAll();

Q_SIGNALS:
    void stateChanged();
    // The joined archives in the order found, each once, and the left-out count.
    void ready(const QList<QUuid> &archiveIds, int skippedCount);

private:
    // The reason a readable invite is not joined, or nothing when it is kept.
    QCoro::Task<std::optional<QString>> refusalOf(const ArchiveInvite &invite);
    void accept(const ArchiveInvite &invite, QList<ArchiveInvite> &found) const;
    void finish(QList<ArchiveInvite> found, QList<LeftOutRace> leftOut);

    MultiRaceJoinServices m_services;
    QStringList m_codes;
    bool m_started = false;
    bool m_isLooking = true;
    bool m_joined = false;
    std::optional<SessionActor> m_actor;
    QList<ArchiveInvite> m_found;
    QList<LeftOutRace> m_leftOut;
};
