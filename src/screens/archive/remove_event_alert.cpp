/*
 * Asks for confirmation in a window-modal message box and returns before the user has answered.
 * The answer arrives later through the button's signal, so whatever `onRemove` captures must still
 * be alive then.
 */
#include "screens/archive/remove_event_alert.h"

#include "screens/archive/manage_events_text.h"

#include <QMessageBox>
#include <QPushButton>

void openRemoveEventAlert(QWidget *parent, const QString &message, std::function<void()> onRemove)
{
    auto *alert = new QMessageBox(parent);
    alert->setObjectName(QStringLiteral("removeEventAlert"));
    // Nobody keeps a pointer to the box, so it deletes itself once closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::NoIcon);
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowTitle(ManageEventsText::removeQuestion);
    // One plain-text label: the event's name is the owner's own text.
    alert->setText(ManageEventsText::removeQuestion + QStringLiteral("\n\n") + message);
    QPushButton *confirm = alert->addButton(ManageEventsText::remove, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("removeEventConfirm"));
    QPushButton *cancel = alert->addButton(ManageEventsText::cancel, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("removeEventCancel"));
    alert->setDefaultButton(cancel);
    // Only the destructive button is connected, and `onRemove` must hold a callable function.
    QObject::connect(confirm, &QPushButton::clicked, alert, std::move(onRemove));
    alert->open();
}
