#pragma once

#include "screens/home/claim_flow_controller.h"

#include <QWidget>

class ActivitySpinner;
class BrandButton;
class FillButton;
class LVSheetFrame;
class QLabel;
class QPushButton;
class SymbolView;

// The "Claim Archive" sheet. It has no start button: the claim runs as soon
// as the sheet shows, with a spinner and the step under way, a card with the
// failure and "Try again" when it fails, and once done the invite code to
// copy, the offer of a Google Photos gallery and "Done".
class ClaimFlowView : public QWidget {
    Q_OBJECT
public:
    explicit ClaimFlowView(ClaimFlowController::Services services, const ArchiveInvite &invite,
                           QWidget *parent = nullptr);

    // Shows the sheet over the parent's window and starts the claim; it
    // deletes itself when closed. `onClaimed` runs when the sheet closes after
    // the claim succeeded, whichever way it closes.
    static LVSheetFrame *present(QWidget *parent, ClaimFlowController::Services services, const ArchiveInvite &invite,
                                 std::function<void()> onClaimed);

    ClaimFlowController &controller() const { return *m_controller; }
    // Shows a state of the claim; the controller's, whenever it changes.
    void showState(const ClaimFlowController::State &state);

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildWorking();
    QWidget *buildError();
    QWidget *buildDone();

    ClaimFlowController *m_controller;
    BrandButton *m_toolbarButton = nullptr;
    QWidget *m_working = nullptr;
    QLabel *m_step = nullptr;
    QWidget *m_error = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_done = nullptr;
    QPushButton *m_optIn = nullptr;
    ActivitySpinner *m_galleryBusy = nullptr;
    QLabel *m_galleryFailed = nullptr;
};
