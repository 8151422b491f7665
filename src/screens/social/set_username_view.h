#pragma once

#include "screens/social/set_username_controller.h"

#include <QWidget>

#include <chrono>
#include <functional>

class ActivitySpinner;
class FillButton;
class LVSheetFrame;
class QLabel;
class QLineEdit;
class SymbolView;
class UsernameService;

// The username sheet's content: the field (lower-cased as one types), the
// line under it (checking, the form's message, free or taken), the claim
// button (Return runs it while the name is free; a spinner while the claim
// is on its way) and the claim's failure. "Skip for Now" shows while the
// user has no username, "Cancel" while they have one. It shows its
// controller's state and forwards the keys and clicks.
class SetUsernameView : public QWidget {
    Q_OBJECT
public:
    // What the username screen takes from its host.
    struct Services {
        UsernameService &usernames;
    };

    // `checkPause`: how long the field must rest before the name is looked up.
    explicit SetUsernameView(Services services,
                             std::chrono::milliseconds checkPause = SetUsernameController::checkPause,
                             QWidget *parent = nullptr);

    // Opens the sheet over the parent's window (window-modal), deleted when
    // it closes. `onComplete` runs after a claim went through or after "Skip
    // for Now", just before the sheet closes; never after "Cancel" or Escape.
    static LVSheetFrame *present(QWidget *parent, Services services, std::function<void()> onComplete = {});

    SetUsernameController &controller() const { return *m_controller; }

Q_SIGNALS:
    void completed();
    void closeRequested();

private:
    QWidget *buildHeader();
    QWidget *buildField();
    QWidget *buildStatusLine();
    QWidget *buildButtons();
    void claim();
    void showState();
    void showStatusLine();

    UsernameService &m_usernames;
    SetUsernameController *m_controller;
    FillButton *m_cancel = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLineEdit *m_field = nullptr;
    ActivitySpinner *m_statusSpinner = nullptr;
    SymbolView *m_statusFree = nullptr;
    SymbolView *m_statusRefused = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_claimError = nullptr;
    FillButton *m_claim = nullptr;
    ActivitySpinner *m_claimSpinner = nullptr;
    FillButton *m_skip = nullptr;
};
