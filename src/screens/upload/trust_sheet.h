#pragma once

#include "model/archive.h"

#include <QList>
#include <QWidget>

class FillButton;
class QAbstractButton;

// The one-time statement before sending into archives other people own: it
// names every such archive the upload goes to, and "Agree and Upload" works
// only once its box is ticked.
class TrustSheet : public QWidget {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Trust Confirmation");

    explicit TrustSheet(QList<Archive> archives, QWidget *parent = nullptr);

    QList<Archive> archives() const { return m_archives; }
    bool isChecked() const;

Q_SIGNALS:
    void agreed();
    void cancelled();

private:
    void refresh();

    QList<Archive> m_archives;
    QAbstractButton *m_check;
    FillButton *m_agree;
};
