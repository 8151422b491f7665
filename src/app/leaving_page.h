#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

class QWidget;
class UIApplication;

// An outside web page waiting for the user's word before the browser opens.
// Each request is its own confirmation.
struct LeavingPage {
    QUuid id = QUuid::createUuid();
    QString name;
    QUrl url;
};

// A "mailto:" address opens the e-mail program rather than the browser, and
// the confirmation names the program that will open.
namespace LeavingPageText {
QString title(const QUrl &url);
// "You're leaving the app to view FAQ in your browser."
QString message(const QString &name, const QUrl &url);
} // namespace LeavingPageText

// Asks over the window ("Open it" / "Stay here") and opens the page only on
// "Open it". True when it was handed to the desktop.
bool confirmLeaving(QWidget *window, const LeavingPage &page, UIApplication &application);
