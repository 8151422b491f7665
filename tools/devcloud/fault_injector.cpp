#include "fault_injector.h"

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

std::optional<Fault> FaultInjector::take(const QString &method, const QString &path, bool carriesBody)
{
    std::scoped_lock lock(m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if ((!fault.method.isEmpty() && fault.method != method) || !globMatches(fault.pathPattern, path)
            || (fault.action == Fault::Action::PartialBody && !carriesBody))
            continue;
        if (fault.after > 0) {
            --fault.after;
            continue;
        }
        const Fault taken = fault;
        if (--fault.remaining == 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}
