#pragma once

#include <QAbstractButton>
#include <QWidget>

class NotificationLedger;
class UploadManager;

// One small item of the home screen's toolbar, drawn as a vector symbol: the
// ring of a running upload, the check of a finished one, the bell with its
// unread count, or the cloud that stands for being signed in.
class StatusItemButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Look { uploadRing, uploadDone, bell, cloud };

    explicit StatusItemButton(Look look, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    void setLook(Look look);
    // The ring's arc, 0 to 1.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // The bell's badge; none when empty.
    void setBadge(const QString &badge);
    QString badge() const { return m_badge; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    double m_fraction = 0;
    QString m_badge;
};

// The toolbar's row while someone is signed in: the upload item (only while
// an upload runs or has finished), the bell (only when its screen exists) and
// the cloud, following the upload manager and the notices as they change.
class HomeStatusItems : public QWidget {
    Q_OBJECT
public:
    HomeStatusItems(UploadManager &uploads, NotificationLedger &ledger, bool bellHasScreen, QWidget *parent = nullptr);

Q_SIGNALS:
    void uploadsChosen();
    void notificationsChosen();

private:
    void refresh();

    UploadManager &m_uploads;
    NotificationLedger &m_ledger;
    StatusItemButton *m_upload;
    StatusItemButton *m_bell;
};
