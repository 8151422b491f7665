#pragma once

#include "send/upload_manager.h"

#include <QWidget>

// The archive owners' thank-you notes as gold cards, one per note in list
// order; the name of each note's archive is added once there are two or more.
// An empty list shows nothing.
class ThankYouNoteCards : public QWidget {
    Q_OBJECT
public:
    explicit ThankYouNoteCards(const QList<UploadManager::ThankYouNote> &notes, QWidget *parent = nullptr);
};
