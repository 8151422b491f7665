#include "cloud_http.h"
#include "support/dev_cloud.h"
#include "support/dev_cloud_test.h"
#include "support/raw_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const QString kPlainGet = QStringLiteral("/functions/featuredSummary");

using ConnectionsTest = DevCloudTest;

TEST_F(ConnectionsTest, ABurstOfConcurrentRequestsIsAnsweredInFull)
{
    constexpr int kClients = 100;
    std::latch start(kClients);
    std::atomic<int> answered = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&] {
            start.arrive_and_wait();
            if (sendHttp(cloud->port(), "GET", kPlainGet).status == 200)
                ++answered;
        });
    }
    for (std::thread &client : clients)
        client.join();
    EXPECT_EQ(answered, kClients);
}

TEST_F(ConnectionsTest, ClientsThatSendTheirRequestsSlowlyLeaveTheOthersServed)
{
    // Each slow client sends its request a byte at a time, often enough that
    // no read time-out ends it, and so holds on to whatever serves it.
    constexpr int kSlowClients = 16;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(cloud->port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /functions/featuredSummary HTTP/1.1\r\n"));
    }
    std::mutex mutex;
    std::condition_variable stop;
    bool stopped = false;
    std::thread trickle([&] {
        std::unique_lock lock(mutex);
        while (!stop.wait_for(lock, std::chrono::milliseconds(500), [&] { return stopped; })) {
            for (const auto &connection : slow)
                connection->send("X");
        }
    });

    const HttpReply reply = sendHttp(cloud->port(), "GET", kPlainGet);
    {
        std::scoped_lock lock(mutex);
        stopped = true;
    }
    stop.notify_one();
    trickle.join();
    EXPECT_EQ(reply.status, 200);
    for (const auto &connection : slow)
        EXPECT_TRUE(connection->stillOpen()) << "the slow clients were still sending";
}

// Sends a byte down each connection every 200 ms, well inside the read
// time-out, until it is destroyed.
class Trickle {
public:
    explicit Trickle(const std::vector<std::unique_ptr<RawConnection>> &connections)
        : m_thread([this, &connections] {
            std::unique_lock lock(m_mutex);
            while (!m_stop.wait_for(lock, std::chrono::milliseconds(200), [&] { return m_stopped; })) {
                for (const auto &connection : connections)
                    connection->send("X");
            }
        })
    {
    }
    ~Trickle()
    {
        {
            std::scoped_lock lock(m_mutex);
            m_stopped = true;
        }
        m_stop.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_stopped = false;
    std::thread m_thread;
};

TEST(ConnectionLimitsTest, SlowClientsNeitherHoldUpOthersNorOutstayTheRequestTimeLimit)
{
    DevCloud::Options options;
    options.requestTimeLimitSeconds = 2;
    DevCloud cloud(options);
    // More slow clients than a fixed pool of workers would have.
    constexpr int kSlowClients = 80;
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlowClients; ++i) {
        slow.push_back(std::make_unique<RawConnection>(cloud.port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->send("GET /functions/featuredSummary HTTP/1.1\r\n"));
    }
    Trickle trickle(slow);
    EXPECT_EQ(sendHttp(cloud.port(), "GET", kPlainGet).status, 200);
    for (const auto &connection : slow) {
        connection->readAll(QDeadlineTimer(60000));
        EXPECT_FALSE(connection->stillOpen()) << "a connection still sending outstayed its time";
    }
}

TEST_F(ConnectionsTest, AConnectionThatFallsSilentIsClosed)
{
    RawConnection silent(cloud->port());
    ASSERT_TRUE(silent.send("GET /functions/featuredSummary HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    silent.readAll(QDeadlineTimer(60000));
    EXPECT_FALSE(silent.stillOpen());
}

TEST_F(ConnectionsTest, BodiesAreHeldToTheirAnnouncedSize)
{
    struct Case {
        const char *name;
        QByteArray request;
        const char *statusLine;
    };
    const Case cases[] = {
        {"a body without an announced length", "PUT /users/a/x.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                               "Transfer-Encoding: chunked\r\n\r\n1\r\n1\r\n0\r\n\r\n",
         "HTTP/1.1 411"},
        // The announced bytes are read and dropped (here until the client falls
        // silent), so that a client still sending gets its answer.
        {"a body larger than 256 MB", "PUT /users/a/x.json HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                      "Content-Length: 268435457\r\n\r\n{\"a\":",
         "HTTP/1.1 413"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RawConnection connection(cloud->port());
        ASSERT_TRUE(connection.send(c.request));
        EXPECT_TRUE(connection.readAll(QDeadlineTimer(60000)).startsWith(c.statusLine));
    }
    EXPECT_EQ(sendHttp(cloud->port(), "GET", kPlainGet).status, 200);
}

} // namespace
