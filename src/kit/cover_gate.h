#pragma once

#include <QWidget>

class QStackedLayout;

// The window's content under a screen that, while the gate is shut, covers
// everything: the content below is disabled, not only hidden, so neither
// clicks nor keys (Tab included) reach it. The cover can't be dismissed; the
// gate's owner opens it when what it waits for is settled.
class CoverGate : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the content and the cover.
    CoverGate(QWidget *content, QWidget *cover, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    QWidget *cover() const { return m_cover; }

protected:
    // Shows or takes away the cover, giving it the keyboard when it comes.
    void setShut(bool shut);
    // Where the keyboard goes when the cover comes: the cover itself unless a
    // gate names a control on it.
    virtual void focusCover();

private:
    QWidget *m_content;
    QWidget *m_cover;
    QStackedLayout *m_stack;
};
