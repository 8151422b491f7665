#pragma once

#include "account/phone_setup.h"

#include <QWidget>

class FillButton;
class QLabel;
class QToolButton;

// The card of a waiting phone-scan offer: its heading, the races it names,
// a scan button and a close button ("Not now"). It only shows the offer and
// forwards the two clicks.
class ScanPhoneTooCard : public QWidget {
    Q_OBJECT
public:
    explicit ScanPhoneTooCard(QWidget *parent = nullptr);

    void setOffer(const PhoneSetup::Offer &offer);

Q_SIGNALS:
    void scanRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_heading;
    QLabel *m_body;
    FillButton *m_scan;
};
