#pragma once

#include "gates/lv_report_target.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

class SafetyCalls;

// One report: the reason chosen, the note, and its sending. The sheet shows
// "sent" only once the backend took the report; a report that didn't go
// through keeps the reason and the note and can be sent again.
class ReportSheetController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<QString> reason READ reason NOTIFY reasonChanged)

public:
    enum class Phase { choosing, sending, failed, sent };
    Q_ENUM(Phase)

    ReportSheetController(SafetyCalls &safety, LVReportTarget target, QObject *parent = nullptr);

    const LVReportTarget &target() const { return m_target; }
    Phase phase() const { return m_phase; }
    std::optional<QString> reason() const { return m_reason; }
    QString note() const { return m_note; }
    // A reason is chosen and no report is on its way.
    bool canSend() const;

    // One of the offered reasons; a choice can be replaced, never cleared.
    void chooseReason(const QString &reason);
    void setNote(const QString &note);
    // Sends the report as it stands; nothing while it can't be sent.
    QCoro::Task<> send();

Q_SIGNALS:
    void phaseChanged();
    void reasonChanged();

private:
    void setPhase(Phase phase);

    SafetyCalls &m_safety;
    LVReportTarget m_target;
    Phase m_phase = Phase::choosing;
    std::optional<QString> m_reason;
    QString m_note;
};
