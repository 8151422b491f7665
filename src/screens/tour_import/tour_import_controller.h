#pragma once

#include "screens/tour_import/tour_import_services.h"
#include "screens/tour_import/tour_import_text.h"
#include "tour_import/tour_import_commit.h"
#include "tour_import/tour_import_row.h"
#include "tour_import/venue_resolver.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoroTask>

#include <optional>

// The tour import's state and flow: a file read into shows, the user's
// choice of shows and archive, the venue look-ups, the commit and its
// summary. Closing the sheet doesn't stop an import under way (the
// controller then lives on until it ends); signing out does, before
// anything is saved.
class TourImportController : public QObject {
    Q_OBJECT
public:
    using Phase = TourImportText::Phase;

    TourImportController(TourImportServices services, TourImportSetup setup, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    const QList<TourImportRow> &rows() const { return m_rows; }
    int skippedBeforeCutoff() const { return m_skippedBeforeCutoff; }
    const QStringList &rowProblems() const { return m_rowProblems; }
    std::optional<QString> parseError() const { return m_parseError; }
    double resolveProgress() const { return m_resolveProgress; }
    QString resolveStatus() const { return m_resolveStatus; }
    int includedCount() const;
    const TourImportSetup &setup() const { return m_setup; }

    // The archive section: the locked archive, or the owned archives to
    // choose from (none when the opener takes the shows itself).
    std::optional<QUuid> selectedArchiveId() const { return m_selectedArchiveId; }
    QList<Archive> archiveChoices() const;
    void setSelectedArchiveId(const std::optional<QUuid> &id);

    // The summary.
    const TourImportCommit::Plan &outcome() const { return m_outcome; }
    bool stoppedBySignOut() const { return m_stoppedBySignOut; }
    // The chosen archive's name when it is one of the user's own.
    std::optional<QString> summaryArchiveName() const;

    // "Choose File" clears the last message.
    void clearError();
    // Reads the file; a file too large is refused before it is read.
    void loadFile(const QString &path);
    void loadBytes(const QByteArray &bytes, const QString &fileName);
    void toggleRow(int position);
    void toggleYear(const QList<int> &positions);

    // The different venues the import would look up, above which the user
    // is asked first (TourImportText::confirmLookUpsAbove).
    int lookUpsNeeded() const;
    // Locates the venues and saves the shows; ends in the summary.
    QCoro::Task<> runImport();
    bool isRunning() const { return m_phase == Phase::resolving; }
    // The sheet closed: an import under way runs to its end and then the
    // controller deletes itself; otherwise it goes at once.
    void release();

Q_SIGNALS:
    void stateChanged();
    void rowsChanged();
    void progressChanged();

private:
    QList<int> includedPositions() const;
    void commit(const QList<int> &positions);
    void setPhase(Phase phase);

    TourImportServices m_services;
    TourImportSetup m_setup;
    VenueResolver m_resolver;
    Phase m_phase = Phase::pickFile;
    QList<TourImportRow> m_rows;
    int m_skippedBeforeCutoff = 0;
    QStringList m_rowProblems;
    std::optional<QString> m_parseError;
    double m_resolveProgress = 0;
    QString m_resolveStatus;
    std::optional<QUuid> m_selectedArchiveId;
    TourImportCommit::Plan m_outcome;
    bool m_stoppedBySignOut = false;
    bool m_released = false;
};
