#pragma once

#include "fault.h"

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

class FaultInjector {
public:
    void arm(const Fault &fault);
    void clear();
    // Takes one use of the first armed fault that matches the request, once
    // it has let its `after` matches pass. A PartialBody fault only matches a
    // request that carries a body.
    std::optional<Fault> take(const QString &method, const QString &path, bool carriesBody = true);

    static bool globMatches(QStringView pattern, QStringView text);

private:
    std::mutex m_mutex;
    QList<Fault> m_faults;
};
