#pragma once

#include "model/archive.h"
#include "screens/create/join_archive_controller.h"
#include "screens/create/join_archive_services.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class FillButton;
class KeyedRowList;
class LVSheetFrame;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class YearGroupedList;

// The join sheet's content: the entry of the code, the preview of the record
// found and the confirmation, one at a time in a scrolling column under the
// bar's "Cancel" (or "Done" once joined). Return runs the phase's main action:
// the look-up while the code has the invite-code form, then the join, then
// the scan. It shows its controller's state and forwards keys and clicks.
class JoinArchiveView : public QWidget {
    Q_OBJECT
public:
    explicit JoinArchiveView(JoinArchiveServices services, QWidget *parent = nullptr);

    // Opens the sheet over the parent's window (window-modal), deleted when it
    // closes. `prefillCode` fills the empty field and is looked up at once;
    // `onJoined` (when given) receives the joined archive after "Scan My
    // Photos Now" has closed the sheet.
    static LVSheetFrame *present(QWidget *parent, JoinArchiveServices services,
                                 std::optional<QString> prefillCode = std::nullopt,
                                 std::function<void(const Archive &)> onJoined = {});

    JoinArchiveController &controller() const { return *m_controller; }

Q_SIGNALS:
    void closeRequested();
    void scanRequested(const Archive &archive);

private:
    QWidget *buildEntry();
    QWidget *buildPreview();
    QWidget *buildJoined();
    void lookUp();
    void showState();
    void showPreview(const ArchiveInvite &invite);
    void showJoined();
    void fitEventList();

    JoinArchiveServices m_services;
    JoinArchiveController *m_controller;
    FillButton *m_close = nullptr;
    QWidget *m_entry = nullptr;
    QLineEdit *m_field = nullptr;
    FillButton *m_lookUp = nullptr;
    QWidget *m_lookingUp = nullptr;
    QLabel *m_error = nullptr;
    QWidget *m_preview = nullptr;
    QLabel *m_archiveName = nullptr;
    KeyedRowList *m_details = nullptr;
    QHash<QString, QString> m_detailValues; // by label, for the rows of `m_details`
    QWidget *m_eventsCard = nullptr;
    YearGroupedList *m_events = nullptr;
    FillButton *m_join = nullptr;
    FillButton *m_back = nullptr;
    QWidget *m_joined = nullptr;
    QLabel *m_joinedText = nullptr;
    QVBoxLayout *m_joinedColumn = nullptr;
    QWidget *m_credit = nullptr;
    FillButton *m_scan = nullptr;
    FillButton *m_maybeLater = nullptr;
    // The record the preview was last built for, so a state change that
    // keeps it doesn't rebuild a long event list.
    std::optional<QString> m_previewCode;
};
