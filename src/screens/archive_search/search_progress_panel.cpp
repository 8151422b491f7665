/*
 * Keeps the lines of a running search up to date from a stored snapshot. setProgress() replaces
 * the snapshot, and refresh() redraws everything from it and the clock; a timer calls refresh()
 * each second while the panel is visible, so the elapsed time moves on even when no new progress
 * arrives. The panel doesn't stop the search itself: the button and Escape both end in
 * stopRequested().
 */
#include "screens/archive_search/search_progress_panel.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/page_text.h"
#include "screens/archive_search/search_wording.h"
#include "platform/clock.h"
#include "kit/activity_spinner.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// A slim bar filled in brand blue to the search's progress.
class ProgressBar : public QWidget {
public:
    ProgressBar() { setFixedHeight(6); }
    void setValue(double value)
    {
        // The panel sets the value at every tick, so an unchanged one is dropped to spare a
        // repaint.
        if (value == m_value)
            return;
        m_value = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(track, BrandColor::hairline());
        // At 0 just the empty track is left. Otherwise the fill takes its share of the width: 0.25
        // of a 400-wide bar is 100. The value has to stay within 0 and 1, which
        // SearchWording::progress() ensures.
        if (m_value <= 0)
            return;
        QPainterPath done;
        done.addRoundedRect(QRectF(0, 0, width() * m_value, height()), 3, 3);
        painter.fillPath(done, BrandColor::brandBlue());
    }

private:
    double m_value = 0;
};
} // namespace

SearchProgressPanel::SearchProgressPanel(Clock &clock, QWidget *parent)
    : CardFrame(14, parent)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("searchProgress"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 18, 18, 18);
    row->setSpacing(14);
    m_spinner = new ActivitySpinner(18, BrandColor::muted());
    row->addWidget(m_spinner, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(8);
    m_headline = pageText(QString(), BrandFonts::archivo(15, QFont::DemiBold), BrandColor::ink());
    m_headline->setObjectName(QStringLiteral("progressHeadline"));
    lines->addWidget(m_headline);
    m_listingNote = pageText(QStringLiteral("Big drives take a while to look through. You can keep using your computer."),
                             BrandFonts::archivo(13), BrandColor::muted());
    m_listingNote->setWordWrap(true);
    lines->addWidget(m_listingNote);
    m_bar = new ProgressBar;
    m_bar->setObjectName(QStringLiteral("progressBar"));
    lines->addWidget(m_bar);
    auto *counts = new QHBoxLayout;
    counts->setSpacing(16);
    m_found = pageText(QString(), BrandFonts::spaceMono(12, QFont::Bold), BrandColor::brandGreen());
    m_found->setObjectName(QStringLiteral("progressFound"));
    counts->addWidget(m_found);
    m_left = pageText(QString(), BrandFonts::spaceMono(12), BrandColor::ink());
    m_left->setObjectName(QStringLiteral("progressLeft"));
    counts->addWidget(m_left);
    m_elapsed = pageText(QString(), BrandFonts::spaceMono(12), BrandColor::muted());
    m_elapsed->setObjectName(QStringLiteral("progressElapsed"));
    counts->addWidget(m_elapsed);
    counts->addStretch();
    lines->addLayout(counts);
    row->addLayout(lines, 1);

    auto *stop = new BrandButton(BrandButton::Style::Capsule, QStringLiteral("Stop search"));
    stop->setSymbol(QStringLiteral("xmark"));
    m_stop = stop;
    m_stop->setObjectName(QStringLiteral("stopSearch"));
    m_stop->setToolTip(QStringLiteral("Stop search (Esc)"));
    connect(m_stop, &QPushButton::clicked, this, &SearchProgressPanel::stopRequested);
    row->addWidget(m_stop, 0, Qt::AlignTop);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works wherever the focus is in the window, not just inside this panel.
    escape->setContext(Qt::WindowShortcut);
    // Goes through the button's click rather than the signal, so that key and mouse share one path
    // and a disabled button would ignore both.
    connect(escape, &QShortcut::activated, m_stop, &QPushButton::click);

    // Only the interval is set here; showEvent() starts the timer.
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &SearchProgressPanel::refresh);
    // Fills the labels from a default snapshot, so they have their texts before the first
    // setProgress().
    refresh();
}

void SearchProgressPanel::setProgress(const Progress &progress)
{
    // A copy is kept because later ticks draw from it again.
    m_state = progress;
    refresh();
}

void SearchProgressPanel::refresh()
{
    const SearchPhase &phase = m_state.phase;
    // Every phase other than listing is drawn as checking, with the bar and counts in place of the
    // note.
    const bool listing = phase.kind == SearchPhase::Kind::listing;
    m_headline->setText(listing ? SearchWording::listingLine(phase.found)
                                : SearchWording::searchingLine(phase.checked, phase.total));
    m_listingNote->setVisible(listing);
    m_bar->setVisible(!listing);
    // The cast holds because the constructor puts a ProgressBar in m_bar; the header can't name
    // that type, as it is local to this source file.
    static_cast<ProgressBar *>(m_bar)->setValue(SearchWording::progress(phase.checked, phase.total));
    m_found->setVisible(!listing);
    m_found->setText(SearchWording::foundLine(m_state.foundSoFar));
    const std::optional<double> left = m_state.secondsLeft;
    // The time left stays hidden until there is an estimate, even while items are being checked.
    m_left->setVisible(!listing && left.has_value());
    m_left->setText(left ? SearchWording::timeLeft(*left) : QString());
    // Worked out from the start time rather than by counting ticks, so late or missed ticks add no
    // error.
    m_elapsed->setText(SearchWording::elapsed(m_state.startedAt, m_clock.now()));
}

void SearchProgressPanel::showEvent(QShowEvent *event)
{
    CardFrame::showEvent(event);
    // The timer stood still while the panel was hidden, so the elapsed time is brought up to date
    // at once instead of a second later.
    refresh();
    m_tick.start();
}

void SearchProgressPanel::hideEvent(QHideEvent *event)
{
    m_tick.stop();
    CardFrame::hideEvent(event);
}
