#pragma once

#include <QAbstractButton>

// One place the items can go, on the upload form: a tickable row (the form's
// choice of destinations) or a locked one (a destination the screen was
// opened for). Its title and subtitle are shown as plain text: archive names
// are written by their owners.
class DestinationRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { choice, locked };
    enum class Place { personal, archive };

    DestinationRow(Kind kind, Place place, QString title, QString subtitle, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    void setTexts(const QString &title, const QString &subtitle);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    Place m_place;
    QString m_title;
    QString m_subtitle;
};
