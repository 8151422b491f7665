#include "connection_workers.h"

#include "request_head.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The watched duplicate of the socket this worker thread is serving, or -1.
thread_local int t_servedDescriptor = -1;

constexpr char kBusyReply[] = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr char kHeadTooLargeReply[] =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// The head of the request this worker thread is serving, as it came.
thread_local QByteArray t_servedHead;

// Answers at once and ends the connection both ways, so the server is done with it.
void answerAndEnd(int descriptor, const char *reply, size_t length)
{
    ::send(descriptor, reply, length, MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(descriptor, SHUT_RDWR);
}

struct Ends {
    int localPort;
    std::uint32_t peer;
};

// The port a socket is bound to locally and the address at its other end,
// when it is a connected IPv4 socket.
std::optional<Ends> connectedEnds(int descriptor)
{
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr *>(&local), &length) != 0 || local.sin_family != AF_INET)
        return std::nullopt;
    sockaddr_in peer{};
    length = sizeof(peer);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &length) != 0)
        return std::nullopt;
    return Ends{ntohs(local.sin_port), peer.sin_addr.s_addr};
}

} // namespace

ConnectionWorkers::ConnectionWorkers(int listeningPort, Limits limits)
    : m_listeningPort(listeningPort)
    , m_limits(limits)
    , m_timekeeper([this] { enforceTimeLimit(); })
{
}

ConnectionWorkers::~ConnectionWorkers()
{
    shutdown();
}

void ConnectionWorkers::enqueue(std::function<void()> connection)
{
    std::unique_lock lock(m_mutex);
    Job job{std::move(connection), {}, false};
    watchNewestConnection(job);
    if (refuseBeyondShare(job)) {
        // Its socket reads nothing more, so the server is done with it at once.
        lock.unlock();
        job.serve();
        unwatch(job);
        return;
    }
    m_jobs.push_back(std::move(job));
    if (m_idleWorkers < m_jobs.size() && m_workers.size() < m_limits.workers)
        m_workers.emplace_back([this] { work(); });
    m_jobQueued.notify_one();
    m_watchesChanged.notify_one();
}

void ConnectionWorkers::shutdown()
{
    {
        std::scoped_lock lock(m_mutex);
        if (m_stopping)
            return;
        m_stopping = true;
    }
    m_jobQueued.notify_all();
    m_watchesChanged.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
    m_timekeeper.join();
}

void ConnectionWorkers::cutCurrentConnection()
{
    if (t_servedDescriptor >= 0)
        ::shutdown(t_servedDescriptor, SHUT_RDWR);
}

QByteArray ConnectionWorkers::currentRequestHead()
{
    return t_servedHead;
}

bool ConnectionWorkers::refuseBeyondShare(const Job &job)
{
    if (!job.watched)
        return false;
    const std::uint32_t peer = job.watch->peer;
    const auto held = std::count_if(m_watches.begin(), m_watches.end(),
                                    [peer](const Watch &watch) { return watch.peer == peer && !watch.shutDown; });
    if (size_t(held) <= m_limits.perAddress)
        return false;
    answerAndEnd(job.watch->descriptor, kBusyReply, sizeof(kBusyReply) - 1);
    job.watch->shutDown = true;
    return true;
}

void ConnectionWorkers::watchNewestConnection(Job &job)
{
    // The server hands over only a task, not its socket; the descriptors show
    // it. Only the listening thread accepts, and every earlier connection
    // still open is watched already, so exactly one candidate is new.
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return;
    while (const dirent *entry = ::readdir(descriptors)) {
        const int descriptor = std::atoi(entry->d_name);
        struct stat status {};
        if (entry->d_name[0] == '.' || ::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode))
            continue;
        const auto ends = connectedEnds(descriptor);
        if (!ends || ends->localPort != m_listeningPort)
            continue;
        bool known = false;
        for (const Watch &watch : m_watches)
            known = known || watch.inode == status.st_ino;
        if (known)
            continue;
        const int duplicate = ::dup(descriptor);
        if (duplicate < 0)
            break;
        job.watch = m_watches.insert(m_watches.end(),
                                     Watch{duplicate, status.st_ino, ends->peer,
                                           std::chrono::steady_clock::now() + m_limits.request});
        job.watched = true;
        break;
    }
    ::closedir(descriptors);
    if (!job.watched)
        std::fprintf(stderr, "loomvale-devcloud: a connection is served without a time limit\n");
}

void ConnectionWorkers::unwatch(const Job &job)
{
    if (!job.watched)
        return;
    std::scoped_lock lock(m_mutex);
    ::close(job.watch->descriptor);
    m_watches.erase(job.watch);
}

void ConnectionWorkers::work()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            ++m_idleWorkers;
            m_jobQueued.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            --m_idleWorkers;
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        t_servedDescriptor = job.watched ? job.watch->descriptor : -1;
        if (job.watched) {
            const RequestHead::Peeked peeked = RequestHead::peek(job.watch->descriptor, m_limits.silence);
            if (peeked.tooLarge)
                answerAndEnd(job.watch->descriptor, kHeadTooLargeReply, sizeof(kHeadTooLargeReply) - 1);
            t_servedHead = peeked.head;
        }
        job.serve();
        t_servedDescriptor = -1;
        t_servedHead.clear();
        unwatch(job);
    }
}

void ConnectionWorkers::enforceTimeLimit()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        const auto now = std::chrono::steady_clock::now();
        auto next = std::chrono::steady_clock::time_point::max();
        for (Watch &watch : m_watches) {
            if (watch.shutDown)
                continue;
            if (watch.deadline <= now) {
                // Reading and writing end at once; the worker then closes the connection.
                ::shutdown(watch.descriptor, SHUT_RDWR);
                watch.shutDown = true;
            } else {
                next = std::min(next, watch.deadline);
            }
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_watchesChanged.wait(lock);
        else
            m_watchesChanged.wait_until(lock, next);
    }
}
