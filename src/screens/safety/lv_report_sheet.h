#pragma once

#include "gates/lv_report_target.h"
#include "screens/safety/safety_services.h"

#include <QWidget>

class ActivitySpinner;
class FillButton;
class LVSheetFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class ReportSheetController;

// The report sheet's content: the reasons, an optional note and "Send
// report", then the thanks once the report went through. It shows its
// controller's state and forwards the clicks; "Cancel" (gone once sent),
// "Done" and the frame's close button end the sheet.
class LVReportSheet : public QWidget {
    Q_OBJECT
public:
    LVReportSheet(SafetyCalls &safety, LVReportTarget target, QWidget *parent = nullptr);

    // Opens a sheet for the target over the parent's window (window-modal),
    // deleted when it closes.
    static LVSheetFrame *present(QWidget *parent, SafetyCalls &safety, LVReportTarget target);

    ReportSheetController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildForm();
    QWidget *buildThanks();
    void showState();

    ReportSheetController *m_controller;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_cancel = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_failed = nullptr;
    FillButton *m_send = nullptr;
    ActivitySpinner *m_spinner = nullptr;
};
