/*
 * Plays one video file behind a check. The first show starts the check on a worker thread, and
 * only a file that passes becomes the player's source; later shows find that source and go
 * straight to playing, if the page plays by itself. The player's signals then decide, through
 * showWhenLoaded(), whether the picture and the controls are visible, while the poster, the
 * spinner and the failure text are painted by the page itself. A failure is final for the page.
 */
#include "preview/video_page.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/spinner.h"
#include "media/ffmpeg_allocations.h"
#include "media/video_frame_decoder.h"
#include "platform/raw_path.h"

#include <QAudioOutput>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <QtConcurrent>

namespace {

// Qt's GStreamer backend crashes when the GStreamer base plugins are missing
// (no "playbin"); the FFmpeg backend needs only the libraries Qt Multimedia
// already links. Chosen before the first player is made, unless the user
// picked a backend.
QMediaPlayer *newPlayer(QObject *parent)
{
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
            qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        return true;
    }();
    Q_UNUSED(chosen);
    boundFfmpegAllocations();
    return new QMediaPlayer(parent);
}

// Whether the file may go to the player: its container must open within
// bounds first, since the player opens it without any.
bool fitsPlayer(const QByteArray &path)
{
    // Runs on a worker thread, so it works on its own copy of the path and touches no widget.
    QFile file;
    return RawPath::openRegularFile(path, file) && VideoFrameDecoder::containerOpens(file);
}

} // namespace

// A photo without an asset passes an empty path, which loadChecked() turns into the unplayable
// text.
VideoPage::VideoPage(const MatchedPhoto &photo, QWidget *parent)
    : VideoPage(photo.asset ? photo.asset->originalPath : QByteArray(), Presentation{true, bottomBarClearance}, parent)
{
}

VideoPage::VideoPage(const QByteArray &path, Presentation presentation, QWidget *parent)
    : QWidget(parent)
    , m_player(newPlayer(this))
    , m_audio(new QAudioOutput(this))
    , m_video(new QVideoWidget(this))
    , m_controls(new QWidget(this))
    , m_playPause(new BrandButton(BrandButton::Style::Secondary, QString(), m_controls))
    , m_position(new QSlider(Qt::Horizontal, m_controls))
    , m_path(path)
    , m_playWhenShown(presentation.playWhenShown)
{
    setObjectName(QStringLiteral("videoPage"));
    m_playPause->setObjectName(QStringLiteral("videoPlayPause"));
    m_position->setObjectName(QStringLiteral("videoPosition"));
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);

    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(16, 8, 16, presentation.controlsClearance);
    controls->addWidget(m_playPause);
    controls->addWidget(m_position, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_video, 1);
    layout->addWidget(m_controls);
    // The poster is drawn where the hidden picture keeps its place.
    QSizePolicy keepsPlace = m_video->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_video->setSizePolicy(keepsPlace);
    m_video->hide();
    m_controls->hide();

    const auto label = [this] {
        m_playPause->setText(m_player->playbackState() == QMediaPlayer::PlayingState ? tr("Pause") : tr("Play"));
    };
    label();
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, label);
    // Listening to the state rather than the button also catches playback started by showEvent()
    // or through player().
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::PlayingState)
            leavePoster();
    });
    connect(m_playPause, &QPushButton::clicked, this, [this] {
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->pause();
        else
            m_player->play();
    });
    // The slider counts in the player's milliseconds: a 75-second video gives the range 0 to
    // 75000.
    connect(m_player, &QMediaPlayer::durationChanged, m_position,
            [this](qint64 duration) { m_position->setRange(0, int(duration)); });
    // While the user holds the handle, the player's reports must not pull it back.
    connect(m_player, &QMediaPlayer::positionChanged, m_position, [this](qint64 position) {
        if (!m_position->isSliderDown())
            m_position->setValue(int(position));
    });
    // sliderMoved comes from the user's drag and not from setValue(), so following the player does
    // not seek it in turn.
    connect(m_position, &QSlider::sliderMoved, m_player, [this](int position) {
        m_player->setPosition(position);
        leavePoster();
    });
    // A bad file may be told both here and by errorOccurred; showUnplayable() acts on the first
    // and ignores the second.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            showUnplayable();
        else
            showWhenLoaded();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, &VideoPage::showUnplayable);
}

bool VideoPage::isReady() const
{
    // Tested before the status, because the source is released on a later turn and the player may
    // still report loaded media until then.
    if (m_unplayable)
        return false;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    // A video played to its end still counts as ready, so its controls stay for another play.
    case QMediaPlayer::EndOfMedia:
        return true;
    default:
        return false;
    }
}

// May come before or after the file has loaded. Once the video has played or been moved, the image
// is stored but no longer drawn.
void VideoPage::setPoster(const QImage &poster)
{
    m_poster = poster;
    showWhenLoaded();
}

void VideoPage::leavePoster()
{
    if (m_moved)
        return;
    // Never set back: pausing later keeps the player's picture, since it has a frame by then.
    m_moved = true;
    showWhenLoaded();
}

bool VideoPage::showsPoster() const
{
    return !m_poster.isNull() && !m_moved;
}

void VideoPage::showWhenLoaded()
{
    const bool ready = isReady();
    // The video widget would cover the page's own painting, so it stays hidden while the poster
    // stands in. The controls don't wait for that: they appear as soon as the file is ready.
    m_video->setVisible(ready && !showsPoster());
    m_controls->setVisible(ready);
    update();
}

void VideoPage::showUnplayable()
{
    if (m_unplayable)
        return;
    // Set before the source is cleared, since clearing it changes the media status and so leads
    // back to showWhenLoaded(), which must already find the page unplayable.
    m_unplayable = true;
    // The player's demuxer and buffers go with the source, once the player
    // is out of the signal that told of its failure.
    QMetaObject::invokeMethod(m_player, [player = m_player] { player->setSource(QUrl()); }, Qt::QueuedConnection);
    showWhenLoaded();
}

void VideoPage::loadChecked()
{
    // The three cases are a check under way, a file already refused and a file already handed
    // over. The second is needed because a refused page has an empty source, like a new one, and
    // would be checked again at every show.
    if (m_checking || m_unplayable || !m_player->source().isEmpty())
        return;
    if (m_path.isEmpty()) {
        showUnplayable();
        return;
    }
    m_checking = true;
    // A child of the page: if the page goes first, the watcher goes with it and the answer reaches
    // nobody, though the check itself runs to its end.
    auto *check = new QFutureWatcher<bool>(this);
    // Connected before setFuture(), so that even a check that ends at once is heard.
    connect(check, &QFutureWatcher<bool>::finished, this, [this, check] {
        check->deleteLater();
        m_checking = false;
        if (!check->result()) {
            showUnplayable();
            return;
        }
        m_player->setSource(RawPath::fileUrl(m_path));
        // The page may have been hidden during the check. It then stays silent, and the next
        // showEvent() finds the source set and plays.
        if (m_playWhenShown && isVisible())
            m_player->play();
    });
    check->setFuture(QtConcurrent::run(fitsPlayer, m_path));
}

void VideoPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_player->source().isEmpty())
        loadChecked();
    else if (m_playWhenShown)
        m_player->play();
}

void VideoPage::hideEvent(QHideEvent *event)
{
    // Pausing rather than stopping keeps the position for the next show.
    m_player->pause();
    QWidget::hideEvent(event);
}

// The picture and the spinner leave their clicks to the page; the controls'
// own area is not part of the picture.
void VideoPage::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton
                && !(m_controls->isVisible() && m_controls->geometry().contains(event->position().toPoint()));
    // Accepted, so the press does not travel on to the parent widget.
    event->accept();
}

void VideoPage::mouseReleaseEvent(QMouseEvent *event)
{
    // A press dragged off the page before its release is no click. A release over the controls
    // still counts if the press began on the picture.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset before the signal, so a slot finds no press pending.
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

// The second press of a double click is no click of its own, so a double
// click toggles once, like a single one.
void VideoPage::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_pressed = false;
    event->accept();
}

void VideoPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_unplayable) {
        painter.setPen(Qt::white);
        painter.setFont(BrandFonts::body());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, tr("This video can't be played."));
        return;
    }
    // Comes before the spinner test, so a page with a poster shows it while the file loads,
    // without a spinner.
    if (showsPoster()) {
        // Fitted whole into the picture's place above the controls.
        const QRectF area = QRectF(m_video->geometry().isEmpty() ? rect() : m_video->geometry());
        const QSizeF fitted = QSizeF(m_poster.size()).scaled(area.size(), Qt::KeepAspectRatio);
        // A 1920×1080 poster in a 960×600 place is fitted to 960×540, leaving black bands of 30
        // above and below.
        const QRectF target(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_poster);
        return;
    }
    if (!isReady())
        paintSpinner(painter, QRectF(rect()).center(), 28, 0, BrandColor::brandBlue());
}
