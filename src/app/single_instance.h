#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps to one running program per user. The first start listens on a local
// socket only its user can reach; a later start sends it the one message it
// accepts and ends, and the first one brings its window forward. Anything
// else a client sends is dropped unread past its first bytes.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static inline const QByteArray forwardMessage = QByteArrayLiteral("loomvale:activate\n");

    // `socketPath` defaults to "loomvale.sock" in the user's runtime folder.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when another running program took the message: this start ends.
    // Otherwise this program now listens.
    bool forwardToRunning();

    static QString defaultSocketPath();

Q_SIGNALS:
    void activationRequested();

private:
    bool listen();
    void acceptConnection();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
