#pragma once

#include "google/upload_records.h"
#include "model/archive.h"
#include "model/multi_race_plan.h"
#include "screens/upload/trust_statement.h"
#include "screens/upload/upload_screen_models.h"
#include "send/upload_selection.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <optional>

class ArchiveManager;
class BetaGate;
class Clock;
class CreditStore;
class DatabaseClient;
class GoogleAuthService;
class GoogleDriveService;
class PhotoScanner;
class UploadHistory;
class UploadManager;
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

// What the upload screen decides and does, apart from its widgets: where the
// chosen items go and how, the counts, the original-quality right, and the
// press of the start button (the trust statement, the credit saved first,
// the session check, the start). It publishes what the screen shows as the
// form's and the completion panel's models. Counts are worked out only when
// the items, the history, the lists or the choices change.
class UploadController : public QObject {
    Q_OBJECT
    Q_PROPERTY(Panel panel READ panel NOTIFY stateChanged)
    Q_PROPERTY(bool uploadToPersonal READ uploadToPersonal NOTIFY stateChanged)
    Q_PROPERTY(UploadQuality quality READ quality NOTIFY stateChanged)
    Q_PROPERTY(bool canUseOriginal READ canUseOriginal NOTIFY stateChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY stateChanged)
public:
    enum class Panel { signIn, loading, form, progress, completion };
    Q_ENUM(Panel)

    UploadController(UploadScreenServices services, PhotoScanner &scanner, std::optional<QUuid> lockedArchiveId = {},
                     bool lockedPersonal = false, std::optional<MultiRacePlan> multiRace = {},
                     QObject *parent = nullptr);
    ~UploadController() override;

    const UploadScreenServices &services() const { return m_services; }
    Panel panel() const;
    // "Cancel", "Hide" while uploading, "Done" once complete.
    QString closeLabel() const;
    UploadFormModel formModel() const;
    UploadCompletionModel completionModel() const;
    bool uploadToPersonal() const { return m_toPersonal; }
    QSet<QUuid> selectedArchiveIds() const { return m_selected; }
    UploadQuality quality() const { return m_quality; }
    bool canUseOriginal() const { return m_canUseOriginal; }
    std::optional<QString> errorMessage() const { return m_error; }
    // The archives the trust statement asks about, while it is asked.
    const std::optional<QList<Archive>> &trustRequest() const { return m_trustRequest; }
    // A fresh store for every account.
    CreditStore &creditStore() { return *m_credit; }
    // Whose credit goes with the upload: the user's, when anything goes into
    // an archive; the own Drive alone needs none.
    std::optional<QString> creditUser() const;
    QString creditGalleryWords() const;

    // The screen came into view; the first time, the choices are set from
    // what it was opened for.
    void appeared();
    void togglePersonal();
    void toggleArchive(const QUuid &id);
    void setSkipDuplicates(bool skip);
    void chooseQuality(UploadQuality quality);
    void signIn();
    void openDriveLink(const CompletionText::DriveLink &link);
    // The toolbar's button: a completed upload is cleared.
    void close();

    // The start button: asks for trust first where needed, then starts.
    void pressUpload();
    void agreeToTrust();
    void cancelTrust();

Q_SIGNALS:
    void stateChanged();
    void trustRequestChanged();
    // The credit store was replaced after a change of account.
    void creditStoreChanged();

private:
    void applyPlanSelection();
    void checkOriginalQualityRight();
    void accountChanged();
    void makeCreditStore();
    void recount();
    void setTrustRequest(std::optional<QList<Archive>> archives);
    void fail(const QString &error);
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
    std::optional<QList<Archive>> m_trustRequest;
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
    QString m_creditOwner; // the user the credit store was made for
};
