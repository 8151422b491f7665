#pragma once

#include <QObject>
#include <QString>

// The one channel for the window's menu commands ("profile", "signout",
// "archive:<ID>" …): the shell posts a word, the screens that handle it
// listen. Words pass through unchanged; nobody here interprets them.
class MenuCommands : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Emits `command` in a later turn of the event loop, so a pane change made
    // just before has landed when the handler runs.
    void post(const QString &word);
    // While set, every word but "signout" is dropped: the consent screen
    // leaves the user only signing out (quitting is the window's own).
    void setSignOutOnly(bool only);
    bool signOutOnly() const { return m_signOutOnly; }

Q_SIGNALS:
    void command(const QString &word);

private:
    bool m_signOutOnly = false;
};
