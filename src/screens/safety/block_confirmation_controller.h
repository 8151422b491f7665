#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

class LVBlockList;
class SafetyCalls;

// Blocking one person once the user confirmed: the confirmation stays up
// while the block is on its way and says so when it didn't go through, so
// nothing shows a block the backend hasn't taken.
class BlockConfirmationController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    enum class Phase { asking, blocking, failed, blocked };
    Q_ENUM(Phase)

    BlockConfirmationController(SafetyCalls &safety, LVBlockList &blocks, QString uid, QString username,
                                QObject *parent = nullptr);

    QString uid() const { return m_uid; }
    QString username() const { return m_username; }
    Phase phase() const { return m_phase; }

    // "Block": one block at a time; again after a failure.
    QCoro::Task<> block();

Q_SIGNALS:
    void phaseChanged();

private:
    void setPhase(Phase phase);

    SafetyCalls &m_safety;
    LVBlockList &m_blocks;
    QString m_uid;
    QString m_username;
    Phase m_phase = Phase::asking;
};
