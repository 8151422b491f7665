#pragma once

#include "kit/fill_button.h"

#include <QWidget>

class QLabel;

// The gold banner that offers a newer build: one full-width button.
class UpdateBanner : public FillButton {
    Q_OBJECT
public:
    explicit UpdateBanner(QWidget *parent = nullptr);
};

// The card that offers the archive the service set up for the user: what it
// is, whose it becomes, and "Claim my archive".
class ClaimBanner : public QWidget {
    Q_OBJECT
public:
    explicit ClaimBanner(QWidget *parent = nullptr);

    void setArchiveName(const QString &name);

Q_SIGNALS:
    void claimChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_source;
};
