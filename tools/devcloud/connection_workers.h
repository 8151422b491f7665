#pragma once

#include <QByteArray>

#include <httplib.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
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
// it can't hold its worker for ever. One address holds at most a share of
// the workers: a connection beyond it is answered 503 and closed at once, so
// one client opening connections without end leaves the others served.
class ConnectionWorkers : public httplib::TaskQueue {
public:
    struct Limits {
        size_t workers;                    // connections served at once
        size_t perAddress;                 // connections one address holds at once
        std::chrono::milliseconds request; // from a connection's arrival to its end
        std::chrono::milliseconds silence; // between two bytes of a request's head
    };
    // listeningPort: the server's own port, which tells its accepted sockets apart.
    ConnectionWorkers(int listeningPort, Limits limits);
    ~ConnectionWorkers() override;
    ConnectionWorkers(const ConnectionWorkers &) = delete;
    ConnectionWorkers &operator=(const ConnectionWorkers &) = delete;

    // Called by the server right after it accepts a connection.
    void enqueue(std::function<void()> connection) override;
    void shutdown() override;

    // Ends the connection the calling worker serves, both ways, before anything
    // more is written to it; nothing happens on a thread that serves none.
    static void cutCurrentConnection();
    // The head of the request the calling worker serves as it came, with the
    // lines the HTTP library drops (`RequestHead`); empty on a thread that serves none.
    static QByteArray currentRequestHead();

private:
    // A connection's socket as the time limit sees it: a duplicate of the
    // server's descriptor (so shutting it down never reaches a descriptor
    // number already closed and reused), its inode and when its time is up.
    struct Watch {
        int descriptor;
        ino_t inode;
        std::uint32_t peer; // the IPv4 address at the other end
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
    // Whether the job's address already holds its share of connections; it
    // is then answered and shut down. Under the lock.
    bool refuseBeyondShare(const Job &job);
    void unwatch(const Job &job);
    void work();
    void enforceTimeLimit();

    const int m_listeningPort;
    const Limits m_limits;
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
