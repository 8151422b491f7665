#pragma once

#include "kit/filled_panel.h"

class QLabel;

// The editor's note: an info symbol beside a caption on a rounded paper
// card, telling what a section needs or what another one already settles.
class EventInfoNote : public FilledPanel {
    Q_OBJECT
public:
    explicit EventInfoNote(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    QLabel *m_text;
};
