#pragma once

#include <httplib.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

// How the server's connections are served: each on a worker of its own,
// started when none is free (up to a cap), so clients that send slowly never
// hold up a new connection; and a connection still open after the time limit
// (one request each) is shut down, however steadily it trickles bytes in, so
// it can't hold its worker for ever.
class ConnectionWorkers : public httplib::TaskQueue {
public:
    // listeningPort: the server's own port, which tells its accepted sockets apart.
    ConnectionWorkers(int listeningPort, size_t maxWorkers, std::chrono::milliseconds timeLimit);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers &) = delete;
    ConnectionWorkers &operator=(const ConnectionWorkers &) = delete;

    // Called by the server right after it accepts a connection.
    void enqueue(std::function<void()> connection) override;
    void shutdown() override;

    // Ends the connection the calling worker serves, both ways, before anything
    // more is written to it; nothing happens on a thread that serves none.
    static void cutCurrentConnection();

private:
    // A connection's socket as the time limit sees it: a duplicate of the
    // server's descriptor (so shutting it down never reaches a descriptor
    // number already closed and reused), its inode and when its time is up.
    struct Watch {
        int descriptor;
        ino_t inode;
        std::chrono::steady_clock::time_point deadline;
        bool shutDown = false;
    };
    struct Job {
        std::function<void()> serve;
        std::list<Watch>::iterator watch;
        bool watched = false;
    };

    // The socket just accepted: the one connected to the listening port that
    // no watch holds yet. Under the lock.
    void watchNewestConnection(Job &job);
    void unwatch(const Job &job);
    void work();
    void enforceTimeLimit();

    const int m_listeningPort;
    const size_t m_maxWorkers;
    const std::chrono::milliseconds m_timeLimit;
    std::mutex m_mutex;
    std::condition_variable m_jobQueued;
    std::condition_variable m_watchesChanged;
    std::deque<Job> m_jobs;
    std::list<Watch> m_watches;
    std::vector<std::thread> m_workers;
    size_t m_idleWorkers = 0;
    bool m_stopping = false;
    std::thread m_timekeeper;
};
