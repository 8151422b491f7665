#pragma once

#include "google/upload_records.h"
#include "model/archive.h"
#include "model/multi_race_plan.h"
#include "upload/trust_statement.h"
#include "upload/upload_selection.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class ArchiveManager;
class BetaGate;
class Clock;
class CreditChoiceCard;
class CreditStore;
class DatabaseClient;
class GoogleAuthService;
class GoogleDriveService;
class LVSheetFrame;
class PhotoScanner;
class QLabel;
class QPushButton;
class TrustSheet;
class UploadCompletionPanel;
class UploadForm;
class UploadHistory;
class UploadManager;
class UploadProgressPanel;
class UserDefaults;

// The services the upload screen works with; its host passes the root's.
struct UploadScreenServices {
    GoogleAuthService &auth;
    GoogleDriveService &drive; // the completion panel's Drive links
    ArchiveManager &archives;
    UploadHistory &history;
    UploadManager &uploads;
    BetaGate &betaGate;        // the original-quality right
    DatabaseClient &database;  // the screen's own credit store
    UserDefaults &defaults;    // who agreed to the trust statement for which archive
    Clock &clock;
};

// The program's one upload screen. It is opened with the chosen items in a
// scanner, locked to one archive (the desktop archive screen), to the own
// Drive, or with a plan that sends each event's items to its own archive
// (the multi-race screen). It shows the form until an upload starts, then the
// manager's progress and completion; the upload runs on in the manager when
// the screen closes. Until the archive lists have loaded it shows a loading
// card, and it works its counts out only when the items, the history, the
// lists or the choices change, never while drawing.
class UploadView : public QWidget {
    Q_OBJECT
public:
    UploadView(UploadScreenServices services, PhotoScanner &scanner, std::optional<QUuid> lockedArchiveId = {},
               bool lockedPersonal = false, std::optional<MultiRacePlan> multiRace = {}, QWidget *parent = nullptr);
    ~UploadView() override;

    bool uploadToPersonal() const { return m_toPersonal; }
    QSet<QUuid> selectedArchiveIds() const { return m_selected; }
    UploadQuality quality() const { return m_quality; }
    bool canUseOriginal() const { return m_canUseOriginal; }
    std::optional<QString> errorMessage() const { return m_error; }
    // The trust statement while it is open.
    TrustSheet *trustSheet() const;
    CreditStore &creditStore() { return *m_credit; }

Q_SIGNALS:
    // The toolbar's Cancel, Hide or Done closed the screen.
    void closed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Panel { signIn, loading, form, progress, completion };

    QWidget *signInCard();
    QWidget *loadingCard();
    void prepareOnAppear();
    void applyPlanSelection();
    void checkOriginalQualityRight();
    void accountChanged();
    void recount();
    void refresh();
    void showPanel(Panel panel);
    void refreshForm();
    void refreshCreditCard();
    void refreshCompletion();
    void closeTapped();

    void uploadTapped();
    void openTrustSheet(const QList<Archive> &archives);
    void agreeAndUpload();
    void closeTrustSheet();
    void validateAndStart();
    void launchUpload(const QString &email);

    QString currentUser() const;
    QList<Archive> chosenArchives() const;
    QList<MatchedPhoto> itemsToSend() const;

    UploadScreenServices m_services;
    PhotoScanner &m_scanner;
    const std::optional<QUuid> m_lockedArchiveId;
    const bool m_lockedPersonal;
    const std::optional<MultiRacePlan> m_plan;
    TrustFlags m_trustFlags;

    // The screen's choices.
    bool m_toPersonal = true;
    QSet<QUuid> m_selected;
    bool m_skipDuplicates = true;
    UploadQuality m_quality = UploadQuality::high;
    bool m_canUseOriginal = false;
    std::optional<QString> m_error;
    bool m_prepared = false;
    bool m_planSelectionPending = false;
    quint64 m_qualityCheck = 0;

    // Worked out by recount() from the items, history, lists and choices.
    QList<MatchedPhoto> m_items;
    QList<Archive> m_allArchives;
    QList<QUuid> m_orderedIds;
    QStringList m_keys;
    UploadSelection::Counts m_counts;

    CreditStore *m_credit = nullptr;
    CreditChoiceCard *m_creditCard = nullptr;
    QString m_creditUid;
    QPointer<LVSheetFrame> m_trustFrame;

    QPushButton *m_close = nullptr;
    QWidget *m_signIn = nullptr;
    QWidget *m_loading = nullptr;
    UploadForm *m_form = nullptr;
    QWidget *m_progressCard = nullptr;
    UploadProgressPanel *m_progress = nullptr;
    QWidget *m_completionCard = nullptr;
    UploadCompletionPanel *m_completion = nullptr;
};
