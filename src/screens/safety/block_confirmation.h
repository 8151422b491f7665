#pragma once

#include "screens/safety/safety_services.h"

#include <QDialog>

class BlockConfirmationController;
class FillButton;
class QLabel;
class QPushButton;

// "Block @name?": a window-modal question over the host's window. "Block"
// runs the block and the question stays up, saying so, until the backend
// took it (then it closes as accepted) or refused it (then it says so and
// can be asked again); "Cancel" and Escape close it and send nothing.
class BlockConfirmation : public QDialog {
    Q_OBJECT
public:
    BlockConfirmation(SafetyServices services, QString uid, QString username, QWidget *parent = nullptr);

    // Opens one over the parent's window, deleted when it closes.
    static BlockConfirmation *present(QWidget *parent, SafetyServices services, QString uid, QString username);

    BlockConfirmationController &controller() const { return *m_controller; }

private:
    void showState();

    BlockConfirmationController *m_controller;
    QLabel *m_failed = nullptr;
    FillButton *m_block = nullptr;
    QPushButton *m_cancel = nullptr;
};
