#pragma once

#include <QWidget>

class LVSheetFrame;

// "Were you invited?": offered once on this computer to a user who signed in
// with no archive and no code waiting. "Enter Invite Code" leads to the join
// sheet; "I'm building an archive" only closes it.
class InvitePromptView : public QWidget {
    Q_OBJECT
public:
    explicit InvitePromptView(QWidget *parent = nullptr);

    // Shows the sheet over the parent's window; it deletes itself when closed.
    static LVSheetFrame *present(QWidget *parent);

Q_SIGNALS:
    void enterCodeChosen();
    void closeRequested();
};
