#pragma once

#include "screens/beta/beta_admin_services.h"

#include <QWidget>

class AllowListDelegate;
class BetaAdminController;
class ButtonRowList;
class FillButton;
class LVSheetFrame;
class OwnerRequestDelegate;
class QAbstractButton;
class QLabel;
class QLineEdit;
class SeatRequestDelegate;

// The administrators' sheet "Beta Access": the kill switch, the owners'
// access requests, the seat requests and the allow-list, each in a card over
// one scrolling page. It loads once when built, shows its controller's state
// and forwards clicks; the request lists are model/view.
class BetaAdminView : public QWidget {
    Q_OBJECT
public:
    explicit BetaAdminView(BetaAdminServices services, QWidget *parent = nullptr);

    // Shows the screen in a sheet over the parent's window.
    static LVSheetFrame *present(QWidget *parent, BetaAdminServices services);

    BetaAdminController &controller() { return *m_controller; }
    ButtonRowList *ownerRequestList() const { return m_ownerList; }
    ButtonRowList *seatRequestList() const { return m_seatList; }
    ButtonRowList *allowListView() const { return m_allowList; }

Q_SIGNALS:
    void closeRequested();

private:
    // Switching on is written at once; pausing asks first.
    void flipSwitch(bool on);
    void showSections();
    void showSwitch();
    void showNote();
    void showEntry();
    void answerOwnerRequest(const QString &email, int button);
    void answerSeatRequest(const QString &key, int button);
    void removeAddress(const QString &email);

    BetaAdminController *m_controller;
    QAbstractButton *m_switch = nullptr;
    QLabel *m_switchStatus = nullptr;
    QWidget *m_ownerCard = nullptr;
    QLabel *m_ownerHeader = nullptr;
    QLabel *m_ownerStatus = nullptr;
    ButtonRowList *m_ownerList = nullptr;
    QWidget *m_seatCard = nullptr;
    QLabel *m_seatHeader = nullptr;
    QLabel *m_seatStatus = nullptr;
    ButtonRowList *m_seatList = nullptr;
    QLineEdit *m_entry = nullptr;
    FillButton *m_add = nullptr;
    QLabel *m_allowStatus = nullptr;
    ButtonRowList *m_allowList = nullptr;
    QLabel *m_note = nullptr;
};
