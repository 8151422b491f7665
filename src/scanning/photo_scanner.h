#pragma once

#include "model/scan_state.h"
#include "platform/clock.h"
#include "platform/library_asset.h"
#include "platform/picture_library.h"
#include "platform/ui_application.h"
#include "scanning/scan_run.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <thread>

// Finds the picture-library items taken at a list of events and holds what it
// found, with the user's selection; the upload screen reads that selection.
// Lives on the window's thread, where all its fields change. A scan reads the
// library and tests it on one background thread. Each start takes a new
// generation and snapshots the events and areas; steps posted by an older run
// are dropped, so two runs never publish into one scanner. Destroying the
// scanner (its screen closed) stops the run and waits for it, so no run
// outlives the scanner or publishes into freed objects.
class PhotoScanner : public QObject {
    Q_OBJECT
    Q_PROPERTY(ScanState scanState READ scanState NOTIFY scanStateChanged)
    Q_PROPERTY(QList<MatchedPhoto> matchedPhotos READ matchedPhotos NOTIFY matchedPhotosChanged)
    Q_PROPERTY(MatchGroups showMatches READ showMatches NOTIFY showMatchesChanged)
    Q_PROPERTY(QList<MatchedPhoto> partialPhotos READ partialPhotos NOTIFY partialPhotosChanged)
    Q_PROPERTY(MatchGroups showPartials READ showPartials NOTIFY showPartialsChanged)

public:
    // What a scan says when the pictures folder can't be read: which folder,
    // and how to fix it on this computer.
    static QString deniedText(const QString &folder);

    struct Dependencies {
        // Whether the library may be read; asked on the window's thread.
        std::function<PictureLibrary::Authorization()> access;
        // Blocks; runs on the scan's thread and ends early on a stop request.
        std::function<QList<LibraryAsset>(std::stop_token)> readLibrary;
        UIApplication &application = UIApplication::shared();
        Clock &clock = SystemClock::instance();
        // The folder read, named when it can't be.
        QString libraryFolder;
    };

    // Reads the given library through its index, kept in `memoryBaseDir`.
    static Dependencies libraryDependencies(const PictureLibrary &library, const QString &memoryBaseDir);

    explicit PhotoScanner(Dependencies dependencies, QList<ConcertShow> shows = {}, QObject *parent = nullptr);
    ~PhotoScanner() override;

    ScanState scanState() const { return m_scanState; }
    QList<MatchedPhoto> matchedPhotos() const { return m_matchedPhotos; }
    MatchGroups showMatches() const { return m_showMatches; }
    QList<MatchedPhoto> partialPhotos() const { return m_partialPhotos; }
    MatchGroups showPartials() const { return m_showPartials; }

    // Set by the creator before a scan; a running scan keeps what it started with.
    QList<ConcertShow> shows;
    QHash<QUuid, AreaPayload> eventAreas;
    // The measurements of the last finished scan.
    QMap<QString, QString> lastScanTimings() const { return m_lastScanTimings; }
    bool holdsKeepAwake() const { return m_keepAwake != UIBackgroundTaskIdentifier::invalid(); }

    // Starts a scan, replacing a running one. Results stay until the new
    // run publishes its own.
    void startScan();
    // Releases the scanner's own keep-awake hold, never another holder's.
    void endBackgroundActivity();

    // For filling a scanner that never scans (the desktop send step).
    void setMatchedPhotos(const QList<MatchedPhoto> &photos);
    void setPartialPhotos(const QList<MatchedPhoto> &photos);

    // Flips the first item with this identifier, in the full matches first.
    void toggleSelection(const QString &id);
    // One published change per collection, however many items it touches.
    void setSelected(const QSet<QString> &ids, bool selected);
    // The selected full matches, then the selected partial matches.
    QList<MatchedPhoto> selectedPhotos() const;
    int selectedCount() const;
    void clearResults();

Q_SIGNALS:
    void scanStateChanged();
    void matchedPhotosChanged();
    void showMatchesChanged();
    void partialPhotosChanged();
    void showPartialsChanged();

private:
    void stopRun();
    void performScan(quint64 generation, ScanInputs inputs);
    // Runs `step` on the window's thread if `generation` is still current.
    void post(quint64 generation, std::function<void()> step);
    void publish(ScanResults results);

    void setScanState(const ScanState &state);
    void setShowMatches(const MatchGroups &groups);
    void setShowPartials(const MatchGroups &groups);

    Dependencies m_deps;
    ScanState m_scanState;
    QList<MatchedPhoto> m_matchedPhotos;
    MatchGroups m_showMatches;
    QList<MatchedPhoto> m_partialPhotos;
    MatchGroups m_showPartials;
    QMap<QString, QString> m_lastScanTimings;
    UIBackgroundTaskIdentifier m_keepAwake;
    quint64 m_generation = 0;
    std::jthread m_run;
};
