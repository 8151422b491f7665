#pragma once

#include "gates/beta_gate.h"
#include "gates/seat_requests.h"
#include "screens/beta/beta_admin_services.h"
#include "kit/keyed_item_model.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The administrators' screen without its widgets: the kill switch, the owner
// and seat requests with their answers, and the allow-list. Each section
// tells loading, read and failed apart; an answer removes a request only
// once the write it stands for was taken, and a write that failed leaves a
// failure note, never the success note. The switch is written only by
// `flipSwitch`, which the screen calls for the administrator's own flip, so
// a reload never writes it. Work started for one session publishes nothing
// once the session changed.
class BetaAdminController : public QObject {
    Q_OBJECT
public:
    enum class Section { loading, loaded, failed };
    Q_ENUM(Section)
    struct Note {
        QString text;
        bool failure = false;
        bool operator==(const Note &) const = default;
    };
    using OwnerRequestModel = KeyedItemModel<BetaGate::AccessRequest>;
    using SeatRequestModel = KeyedItemModel<SeatRequests::Request>;
    using AllowListModel = KeyedItemModel<QString>;

    explicit BetaAdminController(BetaAdminServices services, QObject *parent = nullptr);

    OwnerRequestModel &ownerRequests() { return m_ownerRequests; }
    SeatRequestModel &seatRequests() { return m_seatRequests; }
    AllowListModel &allowList() { return m_allowList; }
    Section ownerRequestsSection() const { return m_ownerRequestsSection; }
    Section seatRequestsSection() const { return m_seatRequestsSection; }
    Section allowListSection() const { return m_allowListSection; }
    Section switchSection() const { return m_switchSection; }
    // The switch as shown: on until read.
    bool appEnabled() const { return m_appEnabled; }
    bool isWorking() const { return m_isWorking; }
    const Note &note() const { return m_note; }
    const QString &newEmail() const { return m_newEmail; }
    bool canAdd() const;

    void setNewEmail(const QString &text);

    // The four reads, one after the other, each shown as it arrives.
    QCoro::Task<> load();
    QCoro::Task<> flipSwitch(bool enabled);
    QCoro::Task<> approve(BetaGate::AccessRequest request);
    QCoro::Task<> dismissRequest(BetaGate::AccessRequest request);
    QCoro::Task<> addEmail();
    QCoro::Task<> remove(QString email);
    // Raises the request's cap by one of the offered steps; nothing when the
    // raise doesn't fit.
    QCoro::Task<> raiseCap(SeatRequests::Request request, qint64 step);
    QCoro::Task<> dismissSeatRequest(SeatRequests::Request request);

Q_SIGNALS:
    void sectionsChanged();
    void appEnabledChanged();
    void isWorkingChanged();
    void noteChanged();
    void newEmailChanged();

private:
    // Whether work begun now may still publish: the controller is alive and
    // the session the same.
    std::function<bool()> currentGuard();
    // The reads of `load`, for work that is still current by `current`.
    QCoro::Task<> reload(std::function<bool()> current);
    QCoro::Task<> reloadAllowList(std::function<bool()> current);
    void setSection(Section &section, Section value);
    void setAppEnabled(bool enabled);
    void setWorking(bool working);
    void setNote(Note note);

    BetaAdminServices m_services;
    OwnerRequestModel m_ownerRequests;
    SeatRequestModel m_seatRequests;
    AllowListModel m_allowList;
    Section m_ownerRequestsSection = Section::loading;
    Section m_seatRequestsSection = Section::loading;
    Section m_allowListSection = Section::loading;
    Section m_switchSection = Section::loading;
    bool m_appEnabled = true;
    bool m_isWorking = false;
    Note m_note;
    QString m_newEmail;
};
