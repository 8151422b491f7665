#pragma once

#include "screens/home/home_sheets.h"
#include "screens/home/profile_controller.h"

#include <QWidget>

class BrandButton;
class ElidedLabel;
class FillButton;
class LVSheetFrame;
class QLabel;
class QLineEdit;

// The profile sheet: who the user is (avatar, username, address), the
// username with its "Change" or "Set Username", the phone number kept on
// this computer with its "Save", how the user signed in, and "Delete my
// account" behind a confirmation. It shows its controller's state; the
// username sheet is the host's. "Done" (or Escape, or Return outside the
// phone field) closes it; a confirmed deletion closes it too.
class ProfileView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        ProfileController::Services controller;
        // The username sheet, shown over this one.
        HomeSheetFactories sheets;
    };

    explicit ProfileView(Services services, QWidget *parent = nullptr);

    // Shows the sheet over the parent's window; it deletes itself when closed.
    static LVSheetFrame *present(QWidget *parent, Services services);

    ProfileController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

private:
    QWidget *buildHeaderCard();
    QWidget *buildUsernameCard();
    QWidget *buildPhoneCard();
    QWidget *buildEmailCard();
    QWidget *buildAccountCard();
    void chooseUsername();
    void confirmDeletion();
    void showState();

    HomeSheetFactories m_sheets;
    ProfileController *m_controller;
    BrandButton *m_done = nullptr;
    QLabel *m_headerName = nullptr;
    ElidedLabel *m_headerEmail = nullptr;
    QLabel *m_usernameValue = nullptr;
    BrandButton *m_usernameButton = nullptr;
    QLineEdit *m_phoneField = nullptr;
    BrandButton *m_phoneSave = nullptr;
    QWidget *m_phoneSaved = nullptr;
    ElidedLabel *m_emailValue = nullptr;
    QLabel *m_signInKind = nullptr;
    QWidget *m_deletingRow = nullptr;
    FillButton *m_delete = nullptr;
    QLabel *m_deleteError = nullptr;
};
