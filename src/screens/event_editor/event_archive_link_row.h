#pragma once

#include <QAbstractButton>

// One archive of the editor's "Link to Archive" card: a check mark (a plain
// circle while unchecked), the archive's name and the user's role in it
// ("Owner" or "Contributor") on a rounded tile, green while checked.
class EventArchiveLinkRow : public QAbstractButton {
    Q_OBJECT
public:
    EventArchiveLinkRow(const QString &name, const QString &role, QWidget *parent = nullptr);

    QString role() const { return m_role; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_role;
};
