/*
 * Runs a block as a small state machine: block() enters the blocking phase, awaits the block list
 * and ends in blocked or failed, while setPhase() announces each change.
 */
#include "screens/safety/block_confirmation_controller.h"

#include "gates/lv_block_list.h"

#include <QPointer>

BlockConfirmationController::BlockConfirmationController(SafetyCalls &safety, LVBlockList &blocks, QString uid,
                                                         QString username, QObject *parent)
    : QObject(parent)
    , m_safety(safety)
    , m_blocks(blocks)
    , m_uid(std::move(uid))
    , m_username(std::move(username))
{
}

QCoro::Task<> BlockConfirmationController::block()
{
    // Blocked is final; only asking and failed let a call through.
    if (m_phase == Phase::blocking || m_phase == Phase::blocked)
        co_return;
    // The controller can be destroyed during the await, for instance when its dialog is closed, so
    // members are touched afterwards only if this pointer is still set.
    QPointer<BlockConfirmationController> self(this);
    setPhase(Phase::blocking);
    const bool blocked = co_await m_blocks.block(m_safety, m_uid, m_username);
    if (self)
        setPhase(blocked ? Phase::blocked : Phase::failed);
}

void BlockConfirmationController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    // Stored before the signal, because listeners read phase() in their slots.
    m_phase = phase;
    Q_EMIT phaseChanged();
}
