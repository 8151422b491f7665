/*
 * Builds a fixed column of spinner, status line, bar, percentage and note, then changes only the
 * middle three as an upload advances. One progress value from display drives both the bar and the
 * percentage, so they move together. The panel keeps no upload state beyond what its labels and
 * bar hold.
 */
#include "screens/upload/upload_progress_panel.h"

#include "kit/brand_color.h"
#include "kit/page_text.h"
#include "kit/activity_spinner.h"
#include "screens/upload/upload_sheet_text.h"
#include "screens/upload/upload_type.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// A thin rounded bar filled in brand blue to the fraction done.
class UploadProgressPanel::Bar : public QWidget {
public:
    Bar()
    {
        // Twice the corner radius of 4 used in paintEvent, so the bar's ends are half circles;
        // change the two together.
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    void setFraction(double fraction)
    {
        // Clamping here means paintEvent can multiply by the width without drawing a negative or
        // overlong fill.
        m_fraction = std::clamp(fraction, 0.0, 1.0);
        update();
    }
    double fraction() const { return m_fraction; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(track, BrandColor::withOpacity(BrandColor::ink(), 0.2));
        // The fill is a plain rectangle, so clipping it to the track rounds its left end, and its
        // right end as it nears full. At a width of 200 and a fraction of 0.25 it covers the first
        // 50 pixels.
        painter.setClipPath(track);
        painter.fillRect(QRectF(0, 0, width() * m_fraction, height()), BrandColor::brandBlue());
    }

private:
    double m_fraction = 0;
};


UploadProgressPanel::UploadProgressPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadProgress"));
    // The layout is installed on the panel, so widgets added to it become the panel's children and
    // are deleted with it.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // The design's spinner at one and a half times its size, in brand blue.
    column->addWidget(new ActivitySpinner(30, BrandColor::brandBlue()), 0, Qt::AlignHCenter);

    m_status = pageText(QString(), UploadType::headline(), BrandColor::ink());
    m_status->setObjectName(QStringLiteral("progressStatus"));
    m_status->setAlignment(Qt::AlignHCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_bar = new Bar;
    m_bar->setObjectName(QStringLiteral("progressBar"));
    column->addWidget(m_bar);
    m_percent = pageText(QString(), UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    m_percent->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_percent);
    QLabel *note = pageText(QStringLiteral("You can hide this sheet and keep using Loomvale — the upload keeps going. "
                                           "Follow it with the upload indicator at the top of the window. Just don't quit Loomvale."),
                            UploadType::caption(), BrandColor::muted());
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
}

// The bar takes the exact fraction while the text is cut to a whole number: 0.256 fills 25.6% of
// the width and reads "25%". Each limits the value to 0 through 1 by itself.
void UploadProgressPanel::display(const QString &status, double progress)
{
    m_status->setText(status);
    m_bar->setFraction(progress);
    m_percent->setText(UploadSheetText::percent(progress));
}

