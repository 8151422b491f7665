#pragma once

#include "screens/create/create_archive_controller.h"
#include "screens/create/create_archive_services.h"
#include "screens/social/friend_picker_sheet.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SymbolView;
class UIApplication;

// Opens a sheet over the create-archive sheet that reports the saved events
// it made (the tour import, the event editor).
using CreateEventsSheet =
    std::function<LVSheetFrame *(QWidget *parent, std::function<void(const QList<ConcertShow> &)> onSaved)>;

// What the create-archive sheet's widgets take besides the flows' services.
struct CreateArchiveSheetServices {
    CreateArchiveServices flows;
    FriendPickerServices picker;
    UIApplication &application; // the FAQ and Drive links, the share control
    QUrl faqPage;
    // The events card's two ways of adding events; a missing one offers no button.
    CreateEventsSheet tourImport = {};
    CreateEventsSheet eventEditor = {};
};

// The create-archive sheet's content: the form (name, gallery, category,
// series, permissions, events, tagged friends, Create) in a scrolling column
// under the bar's "Cancel", replaced by the archive-created screen (invite
// code, gallery outcome, tagged friends) under "Done" once the archive is
// made. Return in its text fields does nothing: Create runs from its button
// alone. Esc or "Cancel" asks before throwing typed input away.
class CreateArchiveView : public QWidget {
    Q_OBJECT
public:
    CreateArchiveView(CreateArchiveSheetServices services, CreateArchiveInputs inputs, QWidget *parent = nullptr);
    ~CreateArchiveView() override;

    static LVSheetFrame *present(QWidget *parent, CreateArchiveSheetServices services, CreateArchiveInputs inputs = {});

    CreateArchiveController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildForm();
    QWidget *buildNameCard();
    QWidget *buildGalleryCard();
    QWidget *buildCategoryCard();
    QWidget *buildSeriesCard();
    QWidget *buildPermissionsCard();
    QWidget *buildEventsCard();
    QWidget *buildTagCard(bool onCreatedScreen);
    QWidget *buildAutoInviteCard();
    QWidget *buildGateNotice();
    QWidget *buildCreated();
    void showState();
    void showGateNotice(bool blocked);
    void showEvents();
    void showTagged();
    void openFriendPicker();
    void openEventsSheet(const CreateEventsSheet &sheet, bool editor);
    void shareInvite();

    CreateArchiveSheetServices m_services;
    CreateArchiveController *m_controller;
    FillButton *m_close = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_name = nullptr;
    QWidget *m_galleryCard = nullptr;
    FillButton *m_galleryTick = nullptr;
    QLabel *m_galleryText = nullptr;
    FillButton *m_galleryHelp = nullptr;
    QLabel *m_galleryNote = nullptr;
    FillButton *m_connectPhotos = nullptr;
    QList<FillButton *> m_categorySegments;
    QLabel *m_seriesLabel = nullptr;
    QCheckBox *m_series = nullptr;
    QLineEdit *m_festival = nullptr;
    QList<FillButton *> m_permissionSegments;
    QLabel *m_permissionCaption = nullptr;
    QWidget *m_prefillEventRow = nullptr;
    FillButton *m_uploadEvents = nullptr;
    QWidget *m_chosenEvents = nullptr;
    QLabel *m_chosenHeader = nullptr;
    KeyedRowList *m_chosenRows = nullptr;
    FillButton *m_editorButton = nullptr;
    QLabel *m_editorCaption = nullptr;
    QWidget *m_tagCard = nullptr;
    KeyedRowList *m_tagRows = nullptr;
    QLabel *m_tagEmpty = nullptr;
    QWidget *m_autoInvite = nullptr;
    QLabel *m_autoInviteLabel = nullptr;
    QLabel *m_autoInviteNames = nullptr;
    FillButton *m_create = nullptr;
    QLabel *m_nameHint = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_gateNotice = nullptr;
    QWidget *m_gateRequest = nullptr;
    QLabel *m_gateSent = nullptr;
    QWidget *m_created = nullptr;
    QLabel *m_code = nullptr;
    QWidget *m_galleryDelivery = nullptr;
    QLabel *m_deliverySentence = nullptr;
    QLabel *m_galleryFailed = nullptr;
    QLabel *m_statusWarning = nullptr;
    QWidget *m_createdTagCard = nullptr;
    KeyedRowList *m_createdTagRows = nullptr;
    QLabel *m_createdTagEmpty = nullptr;
};
