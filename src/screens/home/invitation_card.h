#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// The invitation a join link or a typed code left pending: "You've been
// invited! 🎟️", the code, how many races more. On the dark landing it says
// the join follows the sign-in; on the signed-in page it offers "Join" when
// the join screen exists.
class InvitationCard : public QWidget {
    Q_OBJECT
public:
    enum class Ground { dark, light };

    explicit InvitationCard(Ground ground, QWidget *parent = nullptr);

    void setInvitation(const QString &code, const QStringList &alsoCodes);
    // Shows "Join"; without it the card only says what waits.
    void setJoinOffered(bool offered);

Q_SIGNALS:
    void joinChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ground m_ground;
    QLabel *m_code;
    QLabel *m_more;
    QPushButton *m_join;
};
