#include "fault_injector.h"

std::optional<Fault> Fault::fromJson(const QJsonObject &object)
{
    static const QHash<QString, Action> actions{{QStringLiteral("status"), Action::Status},
                                                {QStringLiteral("delay"), Action::Delay},
                                                {QStringLiteral("drop"), Action::Drop},
                                                {QStringLiteral("dropReply"), Action::DropReply},
                                                {QStringLiteral("malformed"), Action::Malformed}};
    Fault fault;
    fault.pathPattern = object.value(QStringLiteral("path")).toString();
    fault.method = object.value(QStringLiteral("method")).toString().toUpper();
    const QString action = object.value(QStringLiteral("action")).toString(QStringLiteral("status"));
    if (fault.pathPattern.isEmpty() || !actions.contains(action))
        return std::nullopt;
    fault.action = actions.value(action);
    fault.status = object.value(QStringLiteral("status")).toInt(503);
    fault.body = object.value(QStringLiteral("body")).toString();
    fault.delayMs = object.value(QStringLiteral("delayMs")).toInt(0);
    fault.remaining = object.value(QStringLiteral("count")).toInt(1);
    if (fault.remaining < 1 || fault.status < 100 || fault.status > 599 || fault.delayMs < 0)
        return std::nullopt;
    return fault;
}

bool FaultInjector::globMatches(QStringView pattern, QStringView text)
{
    // Classic two-pointer wildcard match with backtracking to the last '*'.
    qsizetype p = 0, t = 0, star = -1, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

void FaultInjector::arm(const Fault &fault)
{
    std::scoped_lock lock(m_mutex);
    m_faults.append(fault);
}

void FaultInjector::clear()
{
    std::scoped_lock lock(m_mutex);
    m_faults.clear();
}

std::optional<Fault> FaultInjector::take(const QString &method, const QString &path)
{
    std::scoped_lock lock(m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if ((!fault.method.isEmpty() && fault.method != method) || !globMatches(fault.pathPattern, path))
            continue;
        const Fault taken = fault;
        if (--fault.remaining == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}
