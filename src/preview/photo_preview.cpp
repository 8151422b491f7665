#include "preview/photo_preview.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/round_close_button.h"
#include "kit/symbols.h"
#include "preview/photo_page.h"
#include "preview/preview_text.h"
#include "preview/video_page.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QLabel *barLabel(const QFont &font, const QColor &color, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QFont sized(QFont font, int pixels, bool bold = false)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A bar over the page, shaded from black at 60 % on its outer edge to clear.
class ShadedBar : public QWidget {
public:
    ShadedBar(bool atTop, QWidget *parent)
        : QWidget(parent)
        , m_atTop(atTop)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(m_atTop ? 0 : 1, QColor(0, 0, 0, 153));
        shade.setColorAt(m_atTop ? 1 : 0, Qt::transparent);
        painter.fillRect(rect(), shade);
    }

private:
    bool m_atTop;
};

// "Selected" in green with a filled check, or "Click to Select" in white with
// an empty ring, on a white pill.
class SelectionButton : public QAbstractButton {
public:
    explicit SelectionButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("previewSelect"));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setFont(sized(BrandFonts::subheadline(), 12, true));
    }
    void setSelectedLook(bool selected)
    {
        m_selected = selected;
        setText(PreviewText::selectionLabel(selected));
        updateGeometry();
        update();
    }
    QSize sizeHint() const override
    {
        return {16 + 16 + 6 + fontMetrics().horizontalAdvance(text()) + 16, fontMetrics().height() + 20};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 20, 20);
        painter.fillPath(pill, isDown() ? QColor(235, 235, 235) : QColor(Qt::white));
        // White on white is the design's unselected look; a faint ink keeps
        // the words readable on the pill.
        const QColor content = m_selected ? BrandColor::systemGreen() : BrandColor::withOpacity(BrandColor::ink(), 0.55);
        const QRectF mark(16, (height() - 16) / 2.0, 16, 16);
        if (m_selected) {
            paintSymbol(painter, u"checkmark.circle.fill", mark, content);
        } else {
            painter.setPen(QPen(content, 1.6));
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
        }
        painter.setPen(content);
        painter.drawText(QRectF(mark.right() + 6, 0, width() - mark.right() - 6 - 16, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_selected = false;
};

} // namespace

PhotoPreview::PhotoPreview(QList<MatchedPhoto> photos, int initialIndex, OnToggle onToggle, ThumbnailLoader &loader,
                           QWidget *parent)
    : QWidget(parent)
    , m_photos(std::move(photos))
    , m_onToggle(std::move(onToggle))
    , m_loader(loader)
    , m_topBar(new ShadedBar(true, this))
    , m_bottomBar(new ShadedBar(false, this))
    , m_close(new RoundCloseButton(m_topBar))
    , m_title(barLabel(sized(BrandFonts::caption(), 11, true), Qt::white, QStringLiteral("previewTitle"), m_topBar))
    , m_caption(barLabel(sized(BrandFonts::caption(), 10), QColor(255, 255, 255, 204),
                         QStringLiteral("previewCaption"), m_topBar))
    , m_videoLine(barLabel(sized(BrandFonts::caption(), 10), BrandColor::brandBlue(),
                           QStringLiteral("previewVideoLine"), m_topBar))
    , m_counter(barLabel(sized(BrandFonts::caption(), 11), BrandColor::withOpacity(BrandColor::muted(), 0.7),
                         QStringLiteral("previewCounter"), m_bottomBar))
    , m_select(new SelectionButton(m_bottomBar))
{
    Q_ASSERT(!m_photos.isEmpty());
    setObjectName(QStringLiteral("photoPreview"));
    setFocusPolicy(Qt::StrongFocus);
    m_close->setObjectName(QStringLiteral("previewClose"));
    m_close->setAccessibleName(tr("Close"));

    auto *captions = new QVBoxLayout;
    captions->setSpacing(2);
    captions->addWidget(m_title);
    captions->addWidget(m_caption);
    captions->addWidget(m_videoLine);
    auto *top = new QHBoxLayout(m_topBar);
    top->setContentsMargins(16, 16, 16, 28);
    top->addWidget(m_close, 0, Qt::AlignTop);
    top->addStretch(1);
    top->addLayout(captions);
    auto *bottom = new QHBoxLayout(m_bottomBar);
    bottom->setContentsMargins(16, 28, 16, 16);
    bottom->addWidget(m_counter);
    bottom->addStretch(1);
    bottom->addWidget(m_select);

    connect(m_close, &QAbstractButton::clicked, this, &PhotoPreview::dismissed);
    connect(m_select, &QAbstractButton::clicked, this, &PhotoPreview::toggle);
    showIndex(std::clamp(initialIndex, 0, int(m_photos.size()) - 1));
}

void PhotoPreview::setPhotos(const QList<MatchedPhoto> &photos)
{
    if (photos.isEmpty())
        return;
    m_photos = photos;
    m_index = std::min(m_index, int(m_photos.size()) - 1);
    refreshBars();
}

void PhotoPreview::showIndex(int index)
{
    m_index = index;
    delete m_page;
    const MatchedPhoto &photo = m_photos[m_index];
    if (photo.isVideo) {
        auto *page = new VideoPage(photo, this);
        connect(page, &VideoPage::clicked, this, &PhotoPreview::toggle);
        m_page = page;
    } else {
        auto *page = new PhotoPage(photo, m_loader, this);
        connect(page, &PhotoPage::clicked, this, &PhotoPreview::toggle);
        m_page = page;
    }
    m_page->setFocusProxy(this);
    m_page->lower();
    m_page->show();
    placeChildren();
    refreshBars();
}

void PhotoPreview::refreshBars()
{
    const MatchedPhoto &photo = m_photos[m_index];
    m_title->setText(PreviewText::title(photo.show));
    m_caption->setText(PreviewText::captionLine(photo));
    const std::optional<QString> video = PreviewText::videoLine(photo);
    m_videoLine->setText(video.value_or(QString()));
    m_videoLine->setVisible(video.has_value());
    m_counter->setText(PreviewText::counter(m_index, int(m_photos.size())));
    static_cast<SelectionButton *>(m_select)->setSelectedLook(photo.isSelected);
    m_topBar->adjustSize();
    placeChildren();
}

void PhotoPreview::toggle()
{
    if (m_onToggle)
        m_onToggle(m_photos[m_index].id);
}

void PhotoPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        if (m_index > 0)
            showIndex(m_index - 1);
        break;
    case Qt::Key_Right:
        if (m_index < m_photos.size() - 1)
            showIndex(m_index + 1);
        break;
    case Qt::Key_Space:
        toggle();
        break;
    case Qt::Key_Escape:
        Q_EMIT dismissed();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PhotoPreview::placeChildren()
{
    if (m_page)
        m_page->setGeometry(rect());
    const int topHeight = m_topBar->sizeHint().height();
    m_topBar->setGeometry(0, 0, width(), topHeight);
    const int bottomHeight = m_bottomBar->sizeHint().height();
    m_bottomBar->setGeometry(0, height() - bottomHeight, width(), bottomHeight);
    m_topBar->raise();
    m_bottomBar->raise();
}

void PhotoPreview::resizeEvent(QResizeEvent *)
{
    placeChildren();
}

void PhotoPreview::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}
