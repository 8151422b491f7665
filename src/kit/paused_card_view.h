#pragma once

#include "kit/card_frame.h"

// The card a screen shows in place of an archive's events when the archive
// takes no contributions from this user: a pause mark and one line.
class PausedCardView : public CardFrame {
    Q_OBJECT
public:
    explicit PausedCardView(QWidget *parent = nullptr);
};
