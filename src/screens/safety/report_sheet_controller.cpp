/*
 * Takes one report from choosing through sending to sent or failed, where only a failed one can be
 * sent again.
 */
#include "screens/safety/report_sheet_controller.h"

#include "gates/safety_calls.h"
#include "screens/safety/safety_text.h"

#include <QPointer>

ReportSheetController::ReportSheetController(SafetyCalls &safety, LVReportTarget target, QObject *parent)
    : QObject(parent)
    , m_safety(safety)
    , m_target(std::move(target))
{
}

bool ReportSheetController::canSend() const
{
    return m_reason && m_phase != Phase::sending && m_phase != Phase::sent;
}

void ReportSheetController::chooseReason(const QString &reason)
{
    if (!SafetyText::reportReasons().contains(reason) || m_reason == reason)
        return;
    m_reason = reason;
    Q_EMIT reasonChanged();
}

void ReportSheetController::setNote(const QString &note)
{
    m_note = note;
}

QCoro::Task<> ReportSheetController::send()
{
    if (!canSend())
        co_return;
    // The sheet may close and delete the controller during the wait, so members are touched
    // afterwards only if this pointer still holds.
    QPointer<ReportSheetController> self(this);
    // Set before the wait, so canSend() turns false and a second click starts nothing.
    setPhase(Phase::sending);
    const std::optional<QJsonObject> reply =
        co_await m_safety.call(QStringLiteral("reportContent"), m_target.report(*m_reason, m_note));
    if (self)
        setPhase(reply ? Phase::sent : Phase::failed);
}

void ReportSheetController::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged();
}
