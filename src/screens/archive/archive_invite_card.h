#pragma once

#include "model/archive.h"

#include <QWidget>

class FillButton;
class QLabel;
class UIApplication;

// The owner's "Invite Code" card: the code as stored with "Copy" (to the
// clipboard, unchanged) and "Share" (the invitation in the share sheet), or
// "No invite code generated" without either.
class ArchiveInviteCard : public QWidget {
    Q_OBJECT
public:
    explicit ArchiveInviteCard(UIApplication &application, QWidget *parent = nullptr);

    void showArchive(const Archive &archive);

private:
    UIApplication &m_application;
    Archive m_archive;
    QLabel *m_code = nullptr;
    QWidget *m_controls = nullptr;
    QLabel *m_noCode = nullptr;
};
