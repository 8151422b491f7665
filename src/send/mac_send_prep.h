#pragma once

#include "model/archive.h"
#include "model/lv_file_source.h"
#include "model/matched_photo.h"
#include "search/mac_match.h"
#include "send/file_source_reader.h"
#include "sources/mac_folder_source.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// One chosen item, in the order it is to be sent; a file item carries what
// its read needs, a picture-library item nothing.
struct SendChoice {
    QString itemKey;
    std::optional<FileSourceReader::Request> file;
};

// A chosen item ready for the upload; `file` is absent for a picture-library
// item.
struct PreparedChoice {
    QString itemKey;
    std::optional<LVFileSource> file;
};

// Reads and hashes the chosen files before they are sent, at most four at a
// time so a slow drive isn't swamped and memory stays bounded, and drops a
// file whose bytes repeat those of a file taken before it (the same shot
// copied to two folders) or that can't be read. Lives on the GUI thread and
// publishes how far it has got.
class MacSendPrep : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(int done READ done NOTIFY doneChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
    Q_PROPERTY(int sameShotDropped READ sameShotDropped NOTIFY sameShotDroppedChanged)
    Q_PROPERTY(int unreadable READ unreadable NOTIFY unreadableChanged)
public:
    static constexpr int readsAtOnce = 4;
    using Reader = std::function<std::optional<LVFileSource>(const FileSourceReader::Request &)>;

    explicit MacSendPrep(QObject *parent = nullptr);
    // Tests hand in their own reader to watch how many reads run at once.
    explicit MacSendPrep(Reader reader, QObject *parent = nullptr);
    ~MacSendPrep() override;

    bool working() const { return m_working; }
    int done() const { return m_done; }          // reads finished plus library items taken
    int total() const { return m_total; }
    int sameShotDropped() const { return m_sameShotDropped; }
    int unreadable() const { return m_unreadable; }

    // `choices` hold each item once. The result keeps their order. Reads
    // finish in any order, but the first file in `choices` always wins a
    // same-shot pair. Never fails: dropped files only show in the counters.
    QCoro::Task<QList<PreparedChoice>> prepare(QList<SendChoice> choices);
    // The chosen matches as the upload's items, earliest-dated event first:
    // each item once (at its match with the earliest-dated event), its file
    // read from `folders`, its event record from `archive` when that knows
    // the event.
    QCoro::Task<QList<MatchedPhoto>> prepareMatches(QList<MacMatch> chosen, std::optional<Archive> archive,
                                                    QList<MacFolderSource> folders);

signals:
    void workingChanged();
    void doneChanged();
    void totalChanged();
    void sameShotDroppedChanged();
    void unreadableChanged();

private:
    void setWorking(bool working);
    void setDone(int done);
    void setTotal(int total);
    void setSameShotDropped(int count);
    void setUnreadable(int count);

    Reader m_reader;
    QThreadPool m_pool;
    bool m_working = false;
    int m_done = 0;
    int m_total = 0;
    int m_sameShotDropped = 0;
    int m_unreadable = 0;
};
