#pragma once

#include "model/archive.h"

#include <QAbstractButton>

// One archive of the search hub: its name and "Owner · 3 events" on a white
// card with the hairline outline; the whole card takes the click.
class ArchiveCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit ArchiveCard(const Archive &archive, QWidget *parent = nullptr);

    void setArchive(const Archive &archive);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_detail;
};
