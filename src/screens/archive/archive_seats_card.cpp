/*
 * Shows how many contributor seats are used and lets the owner ask for more, with the state of
 * both kept in the controller. Showing the card starts a load of the seats; the button starts a
 * request. The controller answers with two signals, and `showSeats` and `showRequest` each redraw
 * their own half from its current values. `setCanRequest` adds the one piece of state the card
 * holds itself, and it affects the request half only.
 */
#include "screens/archive/archive_seats_card.h"

#include "kit/activity_spinner.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/archive/archive_card_parts.h"
#include "screens/archive/archive_cards_text.h"
#include "screens/archive/archive_seats_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kSeatBarSteps = 1000;

// A thin rounded bar whose fill is the bar's text colour on a faint track.
class SeatBar : public QProgressBar {
public:
    SeatBar()
    {
        setRange(0, kSeatBarSteps);
        setTextVisible(false);
        setFixedHeight(6);
    }

    void setTint(const QColor &tint)
    {
        // Painting reads the stored colour, so a new one needs a repaint even when the value stays
        // the same.
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        // Half the height makes the ends full semicircles: 3 for the fixed height of 6.
        const qreal radius = track.height() / 2;
        painter.setBrush(BrandColor::withOpacity(BrandColor::ink(), 0.1));
        painter.drawRoundedRect(track, radius, radius);
        const qreal filled = qreal(value()) / kSeatBarSteps;
        // With nothing filled only the track is drawn; without this return the minimum width below
        // would paint a dot for zero.
        if (filled <= 0)
            return;
        QRectF bar = track;
        // Never narrower than it is high, so a small share still shows as a round dot. On a track
        // 200 wide and 6 high, a value of 5 would give a width of 1 and is drawn 6 wide.
        bar.setWidth(std::max(track.height(), track.width() * filled));
        painter.setBrush(m_tint);
        painter.drawRoundedRect(bar, radius, radius);
    }

private:
    QColor m_tint = BrandColor::brandBlue();
};

} // namespace

ArchiveSeatsCard::ArchiveSeatsCard(ArchiveSeatsController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("archiveSeats"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins({});
    QVBoxLayout *column = nullptr;
    outer->addWidget(ArchiveCardParts::card(QStringLiteral("archiveSeatsCard"), 10, &column));
    column->addWidget(ArchiveCardParts::heading(ArchiveCardsText::contributorSeats, QStringLiteral("person.3.fill")));

    const QColor quiet = BrandColor::withOpacity(BrandColor::muted(), 0.6);
    m_checking = new QWidget;
    m_checking->setObjectName(QStringLiteral("archiveSeatsChecking"));
    auto *checking = new QHBoxLayout(m_checking);
    checking->setContentsMargins({});
    checking->setSpacing(8);
    checking->addWidget(new ActivitySpinner(12, BrandColor::muted()));
    checking->addWidget(pageText(ArchiveCardsText::checkingSeats, BrandFonts::caption(), quiet), 1);
    column->addWidget(m_checking);

    // Groups the seat line, the bar and the note so that `showSeats` can swap them as one against
    // the checking row.
    m_counted = new QWidget;
    auto *counted = new QVBoxLayout(m_counted);
    counted->setContentsMargins({});
    counted->setSpacing(10);
    m_line = pageText(QString(), BrandFonts::archivo(11, QFont::Bold), BrandColor::ink());
    m_line->setObjectName(QStringLiteral("archiveSeatsLine"));
    counted->addWidget(m_line);
    m_bar = new SeatBar;
    m_bar->setObjectName(QStringLiteral("archiveSeatsBar"));
    counted->addWidget(m_bar);
    counted->addWidget(ArchiveCardParts::note(ArchiveCardsText::seatNote, 9, quiet));
    column->addWidget(m_counted);

    m_request = ArchiveCardParts::button(ArchiveCardsText::requestMoreSeats, QStringLiteral("plus.circle.fill"),
                                         QStringLiteral("archiveSeatsRequest"),
                                         BrandColor::withOpacity(BrandColor::systemYellow(), 0.2),
                                         BrandColor::brandBlue(), 10);
    m_request->setFont(BrandFonts::archivo(11, QFont::Medium));
    // Goes straight to the controller; the card changes only once `requestChanged` comes back.
    connect(m_request, &QPushButton::clicked, &m_controller, &ArchiveSeatsController::requestMoreSeats);
    column->addWidget(m_request);
    m_requestNote = ArchiveCardParts::note(QString(), 10, BrandColor::systemRed(), Qt::AlignCenter);
    m_requestNote->setObjectName(QStringLiteral("archiveSeatsRequestNote"));
    column->addWidget(m_requestNote);

    m_sent = new QWidget;
    m_sent->setObjectName(QStringLiteral("archiveSeatsSent"));
    auto *sent = new QHBoxLayout(m_sent);
    sent->setContentsMargins(10, 10, 10, 10);
    sent->setSpacing(6);
    sent->addStretch();
    sent->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, BrandColor::systemGreen()));
    sent->addWidget(pageText(ArchiveCardsText::requestSent, BrandFonts::caption(), BrandColor::systemGreen()));
    sent->addStretch();
    column->addWidget(m_sent);

    connect(&m_controller, &ArchiveSeatsController::seatsChanged, this, &ArchiveSeatsCard::showSeats);
    connect(&m_controller, &ArchiveSeatsController::requestChanged, this, &ArchiveSeatsCard::showRequest);
    // The signals report changes only, so the state the controller already has is drawn once here.
    // Both calls need the widgets created above.
    showSeats();
    showRequest();
}

void ArchiveSeatsCard::setCanRequest(bool canRequest)
{
    m_canRequest = canRequest;
    // The button and its note depend on this flag as well as on the controller, whose signal
    // doesn't fire for it.
    showRequest();
}

void ArchiveSeatsCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs whenever the card is shown, not just the first time. The callback is empty because the
    // result reaches the card through `seatsChanged`.
    QCoro::connect(m_controller.loadSeats(), this, [] {});
}

void ArchiveSeatsCard::showSeats()
{
    const std::optional<qint64> used = m_controller.seatsUsed();
    // No value means the count isn't known, which is kept apart from a count of zero: the first
    // shows the checking row, the second an empty bar.
    m_checking->setVisible(!used);
    m_counted->setVisible(used.has_value());
    if (!used)
        return;
    const qint64 cap = m_controller.seatCap();
    const QColor tint = ArchiveCardsText::seatsFull(*used, cap) ? BrandColor::systemRed() : BrandColor::brandBlue();
    m_line->setText(ArchiveCardsText::seatsLine(*used, cap));
    // A copy of the label's palette is changed and set back, so its other colours stay as they
    // are.
    QPalette palette = m_line->palette();
    palette.setColor(QPalette::WindowText, ArchiveCardsText::seatsFull(*used, cap) ? BrandColor::systemRed()
                                                                                  : BrandColor::ink());
    m_line->setPalette(palette);
    // The conversion drops the remainder, so the bar rounds down to the nearest thousandth.
    m_bar->setValue(int(ArchiveCardsText::seatsFilled(*used, cap) * kSeatBarSteps));
    // The constructor puts nothing but a `SeatBar` in `m_bar`, which is what makes this cast
    // valid. `qobject_cast` is no option, as the class has no `Q_OBJECT`.
    static_cast<SeatBar *>(m_bar)->setTint(tint);
}

void ArchiveSeatsCard::showRequest()
{
    using Request = ArchiveSeatsController::Request;
    const Request request = m_controller.request();
    m_sent->setVisible(request == Request::sent);
    // Hidden only once the request is sent, when the confirmation takes its place. After a failure
    // it stays, so the owner can try again.
    m_request->setVisible(request != Request::sent);
    m_request->setBusy(request == Request::sending);
    m_request->setText(request == Request::sending ? ArchiveCardsText::sendingRequest
                                                   : ArchiveCardsText::requestMoreSeats);
    // Disabled while sending, so a second click can't start another request.
    m_request->setEnabled(m_canRequest && request != Request::sending);
    // The missing folder comes first: it hides an earlier failure, since the button can't be used
    // to retry until there is a folder.
    const QString note = !m_canRequest             ? ArchiveCardsText::noFolderForSeats
                         : request == Request::failed ? ArchiveCardsText::requestFailed
                                                     : QString();
    m_requestNote->setText(note);
    m_requestNote->setVisible(!note.isEmpty());
    // The missing folder is a hint, not a failure.
    QPalette palette = m_requestNote->palette();
    // The colour follows the same flag as the text, so red is left for the failure note.
    palette.setColor(QPalette::WindowText, m_canRequest ? BrandColor::systemRed()
                                                        : BrandColor::withOpacity(BrandColor::muted(), 0.7));
    m_requestNote->setPalette(palette);
}
