#pragma once

#include "model/multi_race_plan.h"
#include "screens/upload/upload_controller.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class CreditChoiceCard;
class LVSheetFrame;
class QDialog;
class PhotoScanner;
class TrustSheet;
class UploadCompletionPanel;
class UploadFooter;
class UploadForm;
class UploadProgressPanel;

// The program's one upload screen. It is opened with the chosen items in a
// scanner, locked to one archive (the desktop archive screen), to the own
// Drive, or with a plan that sends each event's items to its own archive
// (the multi-race screen). It shows the form until an upload starts, then the
// manager's progress and completion; the upload runs on in the manager when
// the screen closes. Until the archive lists have loaded it shows a loading
// card. Its controller holds the choices and the flows; the screen shows
// them and forwards each click.
class UploadView : public QWidget {
    Q_OBJECT
public:
    static inline const QString windowTitle = QStringLiteral("Upload to Drive");

    UploadView(UploadScreenServices services, PhotoScanner &scanner, std::optional<QUuid> lockedArchiveId = {},
               bool lockedPersonal = false, std::optional<MultiRacePlan> multiRace = {}, QWidget *parent = nullptr);
    ~UploadView() override;

    UploadController &controller() { return *m_controller; }
    // The trust statement while it is open.
    TrustSheet *trustSheet() const;

Q_SIGNALS:
    // The footer's Cancel, Hide or Done closed the screen.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *signInCard();
    QWidget *loadingCard();
    void refresh();
    void refreshCreditCard();
    void dropCreditCard();
    void refreshTrustSheet();
    void closeTapped();
    QDialog *enclosingSheet() const;

    UploadController *m_controller;
    CreditChoiceCard *m_creditCard = nullptr;
    QString m_creditUid;
    QPointer<LVSheetFrame> m_trustFrame;

    QPointer<QDialog> m_sheet;
    UploadFooter *m_footer = nullptr;
    QWidget *m_signIn = nullptr;
    QWidget *m_loading = nullptr;
    UploadForm *m_form = nullptr;
    QWidget *m_progressCard = nullptr;
    UploadProgressPanel *m_progress = nullptr;
    QWidget *m_completionCard = nullptr;
    UploadCompletionPanel *m_completion = nullptr;
};
