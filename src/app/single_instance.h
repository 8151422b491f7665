#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

// Keeps to one running program per user. The first start listens on a local
// socket only its user can reach; a later start sends it one message and
// ends: "loomvale:activate\n" brings the window forward, "loomvale:open
// <link>\n" does and hands over the link the later start was opened with.
// A client is read no further than the longest message; anything else it
// sends ends the connection unread.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray forwardMessage = QByteArrayLiteral("loomvale:activate\n");
    static inline const QByteArray linkPrefix = QByteArrayLiteral("loomvale:open ");
    // Links are short; a longer one is not passed on.
    static constexpr qsizetype maxLinkBytes = 2048;

    // `socketPath` defaults to "loomvale.sock" in the user's runtime folder.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another running program took the message (with the link, if
    // any): this start ends. Otherwise this program now listens.
    bool forwardToRunning(const std::optional<QString> &link = std::nullopt);

    static QString defaultSocketPath();
    // What a later start sends: the link's message, or the activation alone
    // when there is no link or it is too long to pass on.
    static QByteArray messageFor(const std::optional<QString> &link);

Q_SIGNALS:
    void activationRequested();
    void linkReceived(const QString &link);

private:
    bool listen();
    void acceptConnection();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
