#pragma once

#include "kit/keyed_rows.h"
#include "screens/upload/completion_text.h"
#include "screens/upload/upload_screen_models.h"
#include "send/upload_manager.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

// What the upload screen shows once an upload is complete: the thanks, what
// was sent, passed over and skipped, what is still waiting, where it went, the owners'
// thank-you notes and the links into Google Drive.
class UploadCompletionPanel : public QWidget {
    Q_OBJECT
public:
    explicit UploadCompletionPanel(QWidget *parent = nullptr);

    void display(const UploadCompletionModel &model);
    // The owners' notes arrive after the panel is shown; they go below the counts.
    void setNotes(const QList<UploadManager::ThankYouNote> &notes);

Q_SIGNALS:
    void linkTapped(const CompletionText::DriveLink &link);

private:
    QLabel *m_heading;
    QLabel *m_uploaded;
    QLabel *m_unreadable;
    QLabel *m_identical;
    QLabel *m_skipped;
    QLabel *m_waiting;
    QVBoxLayout *m_labelColumn;
    QHash<QString, QString> m_labelsById;
    KeyedRows m_labels;
    QVBoxLayout *m_notesSlot;
    QWidget *m_notes = nullptr;
    QList<UploadManager::ThankYouNote> m_shownNotes;
    QVBoxLayout *m_linkColumn;
    QHash<QString, CompletionText::DriveLink> m_linksById;
    KeyedRows m_links;
    std::optional<UploadCompletionModel> m_shown;
};
