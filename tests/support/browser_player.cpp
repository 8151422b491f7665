#include "support/browser_player.h"

#include <QTest>

BrowserPlayer::~BrowserPlayer()
{
    if (!QTest::qWaitFor([this] { return m_inFlight == 0; }, 10000))
        qWarning("A page of the browser player was still loading at the end of the test");
}

BrowserOpener BrowserPlayer::opener()
{
    return [this](const QUrl &url) {
        if (m_behaviour == Behaviour::refuse)
            return false;
        m_opened.append(url);
        if (m_behaviour == Behaviour::approve)
            play(url);
        return true;
    };
}

QCoro::Task<> BrowserPlayer::play(QUrl url)
{
    ++m_inFlight;
    HttpRequest consent;
    consent.url = url;
    const HttpResponse redirect = co_await m_http.send(consent);
    if (redirect.status / 100 == 3) {
        HttpRequest follow;
        follow.url = QUrl::fromEncoded(redirect.header("Location"), QUrl::StrictMode);
        const HttpResponse page = co_await m_http.send(follow);
        m_lastPageStatus = page.status;
        m_lastPage = page.body;
    }
    --m_inFlight;
}
