/*
 * Asks before a link leaves the app, and words the question by the kind of link. Both texts and
 * the title depend on isMailLink, so they name the same program.
 */
#include "app/leaving_page.h"

#include "platform/ui_application.h"

#include <QMessageBox>
#include <QPushButton>

namespace {
bool isMailLink(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
}
} // namespace

namespace LeavingPageText {
QString title(const QUrl &url)
{
    return isMailLink(url) ? QStringLiteral("Opening your e-mail program") : QStringLiteral("Opening your web browser");
}

QString message(const QString &name, const QUrl &url)
{
    return isMailLink(url) ? QStringLiteral("You're leaving the app to view %1 in your e-mail program.").arg(name)
                           : QStringLiteral("You're leaving the app to view %1 in your browser.").arg(name);
}
} // namespace LeavingPageText

bool confirmLeaving(QWidget *window, const LeavingPage &page, UIApplication &application)
{
    // The box lives on the stack and exec waits for the answer, so nothing is opened before the
    // user has chosen.
    QMessageBox box(window);
    box.setObjectName(QStringLiteral("leavingPage"));
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    const QString title = LeavingPageText::title(page.url);
    box.setWindowTitle(title);
    // One plain-text label: the page's name may come from someone else.
    box.setText(title + QStringLiteral("\n\n") + LeavingPageText::message(page.name, page.url));
    QPushButton *open = box.addButton(QStringLiteral("Open it"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("leavingOpen"));
    box.addButton(QStringLiteral("Stay here"), QMessageBox::RejectRole)->setObjectName(QStringLiteral("leavingStay"));
    // Enter chooses "Open it".
    box.setDefaultButton(open);
    box.exec();
    // Any other way out, such as "Stay here" or Escape, leaves the link unopened.
    if (box.clickedButton() != open)
        return false;
    application.open(page.url);
    return true;
}
