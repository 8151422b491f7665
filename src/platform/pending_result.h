#pragma once

#include <QObject>

#include <QCoroSignal>
#include <QCoroTask>

#include <optional>

// A yes/no answer that one flow gives and others await: resolved once, later
// answers are ignored. Holders keep it in a shared_ptr so it outlives whichever
// side finishes first.
class PendingResult : public QObject {
    Q_OBJECT
public:
    void resolve(bool value)
    {
        if (m_value)
            return;
        m_value = value;
        Q_EMIT resolved(value);
    }

    QCoro::Task<bool> result()
    {
        if (m_value)
            co_return *m_value;
        co_return co_await qCoro(this, &PendingResult::resolved);
    }

Q_SIGNALS:
    void resolved(bool value);

private:
    std::optional<bool> m_value;
};
