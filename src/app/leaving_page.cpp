#include "app/leaving_page.h"

#include "platform/ui_application.h"

#include <QMessageBox>
#include <QPushButton>

namespace LeavingPageText {
QString title()
{
    return QStringLiteral("Opening your web browser");
}

QString message(const QString &name)
{
    return QStringLiteral("You're leaving the app to view %1 in your browser.").arg(name);
}
} // namespace LeavingPageText

bool confirmLeaving(QWidget *window, const LeavingPage &page, UIApplication &application)
{
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("leavingPage"));
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(LeavingPageText::title());
    // One plain-text label: the page's name may come from someone else.
    box.setText(LeavingPageText::title() + QStringLiteral("\n\n") + LeavingPageText::message(page.name));
    QPushButton *open = box.addButton(QStringLiteral("Open it"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("leavingOpen"));
    box.addButton(QStringLiteral("Stay here"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("leavingStay"));
    box.setDefaultButton(open);
    box.exec();
    if (box.clickedButton() != open)
        return false;
    application.open(page.url);
    return true;
}
