#pragma once

#include "platform/http_client.h"
#include "platform/web_auth_session.h"

#include <QList>
#include <QUrl>

// Plays the user's browser for the web authentication session: fetches the
// authorization page from the stand-in cloud, whose consent approves at once,
// and follows its redirect to the app's loopback listener, as a browser would.
class BrowserPlayer {
public:
    enum class Behaviour {
        approve, // follow the consent page's redirect
        idle,    // open the page and never come back (the user walked away)
        refuse,  // no browser can be opened
    };

    BrowserPlayer() = default;
    // Waits for pages still loading, so no request outlives the test.
    ~BrowserPlayer();

    BrowserOpener opener();
    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }

    QList<QUrl> openedUrls() const { return m_opened; }
    QUrl lastOpened() const { return m_opened.value(m_opened.size() - 1); }
    // The page the loopback listener answered with, and its status.
    int lastPageStatus() const { return m_lastPageStatus; }
    QByteArray lastPage() const { return m_lastPage; }

private:
    QCoro::Task<> play(QUrl url);

    HttpClient m_http;
    Behaviour m_behaviour = Behaviour::approve;
    QList<QUrl> m_opened;
    int m_inFlight = 0;
    int m_lastPageStatus = 0;
    QByteArray m_lastPage;
};
