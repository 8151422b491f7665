/*
 * Builds the administrators' page as four cards in a scroll area and keeps it in step with the
 * controller, which supplies the data. The constructor lays out the widgets, wires the signals,
 * shows the starting state and only then begins the load. Clicks and typing call controller
 * methods; the outcome comes back through signals of the controller and its models, which run the
 * show methods. Those read the current state afresh each time, so their order doesn't matter. A
 * pressed row hands over its text as a key, and requests are looked up by it again before the
 * controller is called.
 */
#include "screens/beta/beta_admin_view.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "screens/beta/beta_admin_controller.h"
#include "screens/beta/beta_admin_delegates.h"
#include "screens/beta/beta_admin_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kCardSpacing = 18;
constexpr int kCardInset = 16;
// Longer lists scroll inside their card.
constexpr int kOwnerRowsShown = 6;
constexpr int kSeatRowsShown = 4;
// With the delegates' row heights the lists grow to at most 6 × 68 = 408, 4 × 100 = 400 and 8 × 36
// = 288 pixels.
constexpr int kAddressRowsShown = 8;

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    // By default QLabel guesses the format, and a text that looks like markup, such as an address
    // inside a note, would be drawn as rich text.
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setFont(font);
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, color);
    shown->setPalette(palette);
    return shown;
}

// For labels whose colour depends on the state they show; the other palette roles stay as they
// are.
void recolor(QLabel *shown, const QColor &color)
{
    QPalette palette = shown->palette();
    palette.setColor(QPalette::WindowText, color);
    shown->setPalette(palette);
}

// The frame goes into the page and can be hidden as a whole; the column takes the card's contents.
// Neither pointer owns anything: the frame belongs to its parent and the column to the frame.
struct Card {
    CardFrame *frame;
    QVBoxLayout *column;
};

Card card(const QString &objectName, int spacing, QWidget *parent)
{
    auto *frame = new CardFrame(16, parent);
    frame->setObjectName(objectName);
    // Installing the layout on the frame makes the frame the parent of each widget added to the
    // column, even one created with the page as its parent. That is why hiding the frame hides the
    // whole card.
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(kCardInset, kCardInset, kCardInset, kCardInset);
    column->setSpacing(spacing);
    return {frame, column};
}

// The view shows the model without owning it; the models come from the controller.
ButtonRowList *list(const QString &objectName, BetaRowDelegate *delegate, QAbstractItemModel &model, QWidget *parent)
{
    auto *view = new ButtonRowList(delegate, &model, parent);
    view->setObjectName(objectName);
    view->setFrameShape(QFrame::NoFrame);
    // Rows are up to 100 pixels high, so scrolling by whole rows would jump.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A horizontal bar would take its height from the rows, because the list is fixed to an exact
    // multiple of the row height.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are answered through their buttons, so they can be neither selected nor edited.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // As tall as its rows (`fitHeight`); a list free to grow would make its
    // card share the page's spare height with the stretch under the cards,
    // as empty bands around the header once rows go.
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, BrandColor::card());
    view->setPalette(palette);
    return view;
}

// As tall as its rows, up to `rowsShown` of them.
void fitHeight(ButtonRowList *view, int rowHeight, int rowsShown)
{
    const int rows = std::min(view->model()->rowCount(), rowsShown);
    // Three owner requests give 3 × 68 = 204 pixels; nine are capped at six rows, 408 pixels, and
    // the rest scroll.
    view->setFixedHeight(rows * rowHeight);
    // A list of height 0 that stayed visible would still cost the card's column one spacing; the
    // layout skips a hidden one.
    view->setVisible(rows > 0);
}

// The line under a section's header; `failed` is the section's own wording for a failed read, and
// a loaded section has no text.
QString sectionStatus(BetaAdminController::Section section, const QString &failed)
{
    // There is no default case, so a compiler that checks enum switches can point here when a
    // section state is added.
    switch (section) {
    case BetaAdminController::Section::loading:
        return BetaAdminText::loading;
    case BetaAdminController::Section::failed:
        return failed;
    case BetaAdminController::Section::loaded:
        break;
    }
    return {};
}

} // namespace

// The controller is a child of the view and is destroyed with it. The services hold references, so
// the gate, the seat requests and the session have to live as long as the controller uses them.
BetaAdminView::BetaAdminView(BetaAdminServices services, QWidget *parent)
    : QWidget(parent)
    , m_controller(new BetaAdminController(services, this))
{
    setObjectName(QStringLiteral("betaAdminView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 18, 64, 0);
    outer->setSpacing(12);

    auto *top = new QHBoxLayout;
    auto *done = new BrandButton(BrandButton::Style::Link, BetaAdminText::done, this);
    done->setObjectName(QStringLiteral("betaAdminDone"));
    // Return belongs to the address field, not to closing the sheet.
    done->setAutoDefault(false);
    done->setFont(BrandFonts::archivo(14, QFont::DemiBold));
    QPalette donePalette = done->palette();
    donePalette.setColor(QPalette::ButtonText, BrandColor::ink());
    done->setPalette(donePalette);
    top->addWidget(done);
    top->addStretch();
    top->addWidget(label(BetaAdminText::title, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink(), this));
    top->addStretch();
    outer->addLayout(top);
    // The last answer's note stays in sight above the page, whichever card
    // the answer was given in.
    m_note = label(QString(), BrandFonts::archivo(BrandFonts::caption().pixelSize() + 2, QFont::DemiBold),
                   BrandColor::brandBlue(), this);
    m_note->setObjectName(QStringLiteral("betaAdminNote"));
    outer->addWidget(m_note);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("betaAdminScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the width of the viewport, which lets the word-wrapped labels break to fit
    // instead of being cut off.
    scroll->setWidgetResizable(true);
    // A bar that came and went with the number of rows would change the page's width and wrap its
    // texts anew.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 12, 18);
    column->setSpacing(kCardSpacing);
    // The scroll area takes ownership of the page, which was created without a parent. The page's
    // layout has to be installed before this call; the cards can be added to it afterwards.
    scroll->setWidget(page);
    outer->addWidget(scroll);

    // The kill switch.
    Card switchCard = card(QStringLiteral("switchCard"), 8, page);
    switchCard.column->addWidget(label(BetaAdminText::switchHeader, BrandFonts::headline(), BrandColor::ink(), page));
    auto *toggle = new QCheckBox(page);
    toggle->setObjectName(QStringLiteral("killSwitch"));
    toggle->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize() + 2));
    m_switch = toggle;
    switchCard.column->addWidget(toggle);
    m_switchStatus = label(QString(), BrandFonts::caption(), BrandColor::brandRed(), page);
    m_switchStatus->setObjectName(QStringLiteral("switchStatus"));
    switchCard.column->addWidget(m_switchStatus);
    switchCard.column->addWidget(label(BetaAdminText::switchExplanation, BrandFonts::archivo(9), BrandColor::muted(), page));
    column->addWidget(switchCard.frame);

    // The owners' access requests.
    Card owners = card(QStringLiteral("ownerRequestsCard"), 10, page);
    m_ownerCard = owners.frame;
    m_ownerHeader = label(QString(), BrandFonts::headline(), BrandColor::brandRed(), page);
    m_ownerHeader->setObjectName(QStringLiteral("ownerRequestsHeader"));
    owners.column->addWidget(m_ownerHeader);
    // This line is shown only after a failed read, so it can stay red; the status lines of the
    // switch and the allow-list also show other states and are recoloured.
    m_ownerStatus = label(QString(), BrandFonts::caption(), BrandColor::brandRed(), page);
    m_ownerStatus->setObjectName(QStringLiteral("ownerRequestsStatus"));
    owners.column->addWidget(m_ownerStatus);
    auto *ownerDelegate = new OwnerRequestDelegate;
    m_ownerList = list(QStringLiteral("ownerRequestList"), ownerDelegate, m_controller->ownerRequests(), page);
    // Names the list for screen readers, since its visible header is a separate label.
    m_ownerList->setAccessibleName(QStringLiteral("Owner requests"));
    owners.column->addWidget(m_ownerList);
    column->addWidget(owners.frame);

    // The seat requests.
    Card seats = card(QStringLiteral("seatRequestsCard"), 10, page);
    m_seatCard = seats.frame;
    m_seatHeader = label(QString(), BrandFonts::headline(), BrandColor::brandRed(), page);
    m_seatHeader->setObjectName(QStringLiteral("seatRequestsHeader"));
    seats.column->addWidget(m_seatHeader);
    m_seatStatus = label(QString(), BrandFonts::caption(), BrandColor::brandRed(), page);
    m_seatStatus->setObjectName(QStringLiteral("seatRequestsStatus"));
    seats.column->addWidget(m_seatStatus);
    auto *seatDelegate = new SeatRequestDelegate;
    m_seatList = list(QStringLiteral("seatRequestList"), seatDelegate, m_controller->seatRequests(), page);
    m_seatList->setAccessibleName(QStringLiteral("Seat requests"));
    seats.column->addWidget(m_seatList);
    column->addWidget(seats.frame);

    // The allow-list.
    Card allow = card(QStringLiteral("allowListCard"), 10, page);
    // No member keeps this card's frame because it is never hidden: addresses can be added even
    // while the list is empty.
    allow.column->addWidget(label(BetaAdminText::allowListHeader, BrandFonts::headline(), BrandColor::ink(), page));
    allow.column->addWidget(label(BetaAdminText::allowListExplanation, BrandFonts::caption(), BrandColor::muted(), page));
    auto *entryLine = new QHBoxLayout;
    entryLine->setSpacing(8);
    m_entry = new QLineEdit(page);
    m_entry->setObjectName(QStringLiteral("allowListEntry"));
    m_entry->setPlaceholderText(BetaAdminText::emailPlaceholder);
    m_entry->setFont(BrandFonts::archivo(13));
    m_entry->setFrame(false);
    m_entry->setTextMargins(10, 10, 10, 10);
    m_entry->setStyleSheet(QStringLiteral("QLineEdit { background: #EFEAE0; color: black; border-radius: 8px; }"));
    entryLine->addWidget(m_entry, 1);
    m_add = new FillButton(BetaAdminText::add, page);
    m_add->setObjectName(QStringLiteral("allowListAdd"));
    // In a dialog, Return also clicks an auto-default button, which would trigger "Add" a second
    // time beside the field's own `returnPressed` connection.
    m_add->setAutoDefault(false);
    m_add->setCornerRadius(8);
    m_add->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    // Measured with the button's own font, so the font has to be set first; the 32 pixels leave 16
    // on either side of the word.
    m_add->setFixedWidth(QFontMetrics(m_add->font()).horizontalAdvance(BetaAdminText::add) + 32);
    entryLine->addWidget(m_add);
    allow.column->addLayout(entryLine);
    m_allowStatus = label(QString(), BrandFonts::caption(), BrandColor::muted(), page);
    m_allowStatus->setObjectName(QStringLiteral("allowListStatus"));
    m_allowStatus->setContentsMargins(0, 6, 0, 6);
    allow.column->addWidget(m_allowStatus);
    auto *allowDelegate = new AllowListDelegate;
    m_allowList = list(QStringLiteral("allowListView"), allowDelegate, m_controller->allowList(), page);
    m_allowList->setAccessibleName(QStringLiteral("Who can create archives"));
    allow.column->addWidget(m_allowList);
    column->addWidget(allow.frame);
    // Takes up the spare height, so the cards stay together at the top.
    column->addStretch();

    connect(done, &QPushButton::clicked, this, &BetaAdminView::closeRequested);
    // `clicked` comes only from the administrator's own flip, never from a
    // value the load shows, so a reload can't write the switch.
    connect(toggle, &QAbstractButton::clicked, this, &BetaAdminView::flipSwitch);
    // `textEdited` reports typing but not `setText`, so a text that showEntry puts into the field
    // isn't sent back to the controller.
    connect(m_entry, &QLineEdit::textEdited, m_controller, &BetaAdminController::setNewEmail);
    // Return in the field runs "Add" while it can run (a disabled button ignores the click).
    connect(m_entry, &QLineEdit::returnPressed, m_add, &QAbstractButton::click);
    // The callback is empty because the outcome arrives through the controller's signals. The same
    // holds for the other calls started this way.
    connect(m_add, &QPushButton::clicked, this, [this] { QCoro::connect(m_controller->addEmail(), this, [] {}); });
    // A row's key is what it shows.
    connect(m_ownerList, &ButtonRowList::buttonPressed, this,
            [this](const QModelIndex &row, int button) { answerOwnerRequest(row.data().toString(), button); });
    connect(m_seatList, &ButtonRowList::buttonPressed, this,
            [this](const QModelIndex &row, int button) { answerSeatRequest(row.data().toString(), button); });
    // The button's number is ignored, as a row of the allow-list has just one.
    connect(m_allowList, &ButtonRowList::buttonPressed, this,
            [this](const QModelIndex &row, int) { removeAddress(row.data().toString()); });

    connect(m_controller, &BetaAdminController::sectionsChanged, this, &BetaAdminView::showSections);
    connect(m_controller, &BetaAdminController::appEnabledChanged, this, &BetaAdminView::showSwitch);
    // The switch needs both signals: one for its value, the other for whether that value has been
    // read and the box may be used.
    connect(m_controller, &BetaAdminController::sectionsChanged, this, &BetaAdminView::showSwitch);
    connect(m_controller, &BetaAdminController::noteChanged, this, &BetaAdminView::showNote);
    connect(m_controller, &BetaAdminController::newEmailChanged, this, &BetaAdminView::showEntry);
    connect(m_controller, &BetaAdminController::isWorkingChanged, this, &BetaAdminView::showEntry);
    // The casts give the three models one common pointer type; without them the braced list has no
    // single element type to loop over.
    for (QAbstractItemModel *model : {static_cast<QAbstractItemModel *>(&m_controller->ownerRequests()),
                                      static_cast<QAbstractItemModel *>(&m_controller->seatRequests()),
                                      static_cast<QAbstractItemModel *>(&m_controller->allowList())}) {
        // Headers, heights and visibility depend on the row counts, which can change while the
        // state of a section stays the same. These signals come after the change, so `rowCount`
        // already gives the new number.
        connect(model, &QAbstractItemModel::rowsInserted, this, &BetaAdminView::showSections);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &BetaAdminView::showSections);
        connect(model, &QAbstractItemModel::modelReset, this, &BetaAdminView::showSections);
    }
    // No signal has come yet, so the first state is shown by hand; otherwise empty headers and
    // lists would be visible until something changed.
    showSections();
    showSwitch();
    showNote();
    showEntry();
    // Comes last because a coroutine may report changes before it first waits, and the connections
    // have to be in place by then.
    QCoro::connect(m_controller->load(), this, [] {});
}

LVSheetFrame *BetaAdminView::present(QWidget *parent, BetaAdminServices services)
{
    auto *content = new BetaAdminView(services);
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, BetaAdminText::title, LVSheetFrame::CloseControl::content);
    // The page brings its own "Done" button, and this connection is what lets it close the sheet.
    connect(content, &BetaAdminView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}

// `on` is the state the click has already given the box, not yet the controller's value. Switching
// on goes straight to the controller, switching off only after a confirmation.
void BetaAdminView::flipSwitch(bool on)
{
    if (on) {
        QCoro::connect(m_controller->flipSwitch(true), this, [] {});
        return;
    }
    // A pause reaches every other copy of the program, so it is asked first;
    // the switch shows on until the answer.
    showSwitch();
    // `open` returns before there is an answer, so the box lives on the heap and deletes itself
    // once closed.
    auto *question = new QMessageBox(this);
    question->setObjectName(QStringLiteral("pauseQuestion"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Blocks the sheet while the question is open, so the switch can't be clicked again to ask a
    // second time.
    question->setWindowModality(Qt::WindowModal);
    question->setIcon(QMessageBox::NoIcon);
    question->setTextFormat(Qt::PlainText);
    question->setWindowTitle(BetaAdminText::pauseQuestion);
    question->setText(BetaAdminText::pauseQuestion);
    question->setInformativeText(BetaAdminText::pauseMessage);
    QPushButton *pause = question->addButton(BetaAdminText::pause, QMessageBox::DestructiveRole);
    pause->setObjectName(QStringLiteral("pauseConfirm"));
    // Cancelling needs no handler: the box already shows the controller's value again and nothing
    // has been sent.
    QPushButton *cancel = question->addButton(BetaAdminText::cancel, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("pauseCancel"));
    // Return and Escape both lead to "Cancel", so pausing takes a deliberate press of the other
    // button.
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    connect(pause, &QPushButton::clicked, this,
            [this] { QCoro::connect(m_controller->flipSwitch(false), this, [] {}); });
    // Unlike `exec`, this starts no nested event loop inside the slot.
    question->open();
}

// Refreshes the three list cards from the section states and row counts. It runs for each change
// of either, so it sets every text, colour, height and visibility anew and relies on nothing from
// the previous run.
void BetaAdminView::showSections()
{
    using Section = BetaAdminController::Section;
    const BetaAdminController &c = *m_controller;
    const int owners = m_ownerList->model()->rowCount();
    // A count is given only for a section that was read, so a header never claims "(0)" while
    // loading or after a failure.
    const auto counted = [](Section section, int rows) {
        return section == Section::loaded ? std::optional<qsizetype>(rows) : std::nullopt;
    };
    m_ownerHeader->setText(BetaAdminText::pendingHeader(counted(c.ownerRequestsSection(), owners)));
    m_ownerStatus->setText(sectionStatus(c.ownerRequestsSection(), BetaAdminText::requestsUnread));
    m_ownerStatus->setVisible(c.ownerRequestsSection() == Section::failed);
    // The card appears for rows or for a failure. While loading without rows, and after a read
    // that found none, it stays hidden, and so does the loading text set above.
    m_ownerCard->setVisible(owners > 0 || c.ownerRequestsSection() == Section::failed);
    fitHeight(m_ownerList, OwnerRequestDelegate::rowHeight, kOwnerRowsShown);

    const int seats = m_seatList->model()->rowCount();
    m_seatHeader->setText(BetaAdminText::seatHeader(counted(c.seatRequestsSection(), seats)));
    m_seatStatus->setText(sectionStatus(c.seatRequestsSection(), BetaAdminText::requestsUnread));
    m_seatStatus->setVisible(c.seatRequestsSection() == Section::failed);
    m_seatCard->setVisible(seats > 0 || c.seatRequestsSection() == Section::failed);
    // Five seat requests get the height of four rows, 4 × 100 = 400 pixels, and scroll.
    fitHeight(m_seatList, SeatRequestDelegate::rowHeight, kSeatRowsShown);

    const int addresses = m_allowList->model()->rowCount();
    const bool failed = c.allowListSection() == Section::failed;
    // A loaded list gets the wording for an empty one whatever it holds; the visibility set below
    // keeps that text out of sight once there are addresses.
    m_allowStatus->setText(c.allowListSection() == Section::loaded ? BetaAdminText::allowListEmpty
                                                                   : sectionStatus(c.allowListSection(),
                                                                                   BetaAdminText::listUnread));
    recolor(m_allowStatus, failed ? BrandColor::brandRed() : BrandColor::muted());
    // After a failure the line shows even above addresses that are still listed.
    m_allowStatus->setVisible(addresses == 0 || failed);
    fitHeight(m_allowList, AllowListDelegate::rowHeight, kAddressRowsShown);
}

void BetaAdminView::showSwitch()
{
    using Section = BetaAdminController::Section;
    const BetaAdminController &c = *m_controller;
    // A click has already toggled the box by itself, so this also puts it back when the
    // controller's value hasn't changed.
    m_switch->setChecked(c.appEnabled());
    m_switch->setText(BetaAdminText::switchLabel(c.appEnabled()));
    // Until the value has been read the box shows a mere placeholder, which must not be flipped.
    m_switch->setEnabled(c.switchSection() == Section::loaded);
    m_switchStatus->setText(sectionStatus(c.switchSection(), BetaAdminText::switchUnread));
    recolor(m_switchStatus, c.switchSection() == Section::failed ? BrandColor::brandRed() : BrandColor::muted());
    m_switchStatus->setVisible(c.switchSection() != Section::loaded);
}

void BetaAdminView::showNote()
{
    const BetaAdminController::Note &note = m_controller->note();
    m_note->setText(note.text);
    recolor(m_note, note.failure ? BrandColor::brandRed() : BrandColor::brandBlue());
    // An empty note hides the label, so it leaves no gap above the page.
    m_note->setVisible(!note.text.isEmpty());
}

void BetaAdminView::showEntry()
{
    // Typing comes back here through the controller. Setting the same text again would move the
    // cursor to the end, so correcting a letter in the middle of an address would become
    // impossible.
    if (m_entry->text() != m_controller->newEmail())
        m_entry->setText(m_controller->newEmail());
    // The colour follows the text alone, while enabling follows the controller's `canAdd`; an
    // addition under way therefore doesn't turn the button grey through these colours.
    const bool addable = m_controller->newEmail().contains(u'@');
    m_add->setColors(addable ? BrandColor::brandBlue() : BrandColor::withOpacity(BrandColor::muted(), 0.3),
                     BrandColor::card());
    m_add->setEnabled(m_controller->canAdd());
}

void BetaAdminView::answerOwnerRequest(const QString &email, int button)
{
    const auto &requests = m_controller->ownerRequests().items();
    // The row hands over its address rather than its position, so the right request is found even
    // if rows have moved.
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&](const BetaGate::AccessRequest &r) { return r.email == email; });
    // The request may have left the list by now; then the press does nothing.
    if (it == requests.end())
        return;
    // The delegate has two buttons, so whatever isn't "Approve" is the dismissal.
    if (button == OwnerRequestDelegate::approveButton)
        QCoro::connect(m_controller->approve(*it), this, [] {});
    else
        QCoro::connect(m_controller->dismissRequest(*it), this, [] {});
}

void BetaAdminView::answerSeatRequest(const QString &key, int button)
{
    const auto &requests = m_controller->seatRequests().items();
    const auto it = std::find_if(requests.begin(), requests.end(),
                                 [&](const SeatRequests::Request &r) { return r.key == key; });
    if (it == requests.end())
        return;
    // Dismiss has to be tested first: its number, 3, lies just past the end of `capSteps`. The
    // others are used as an index, so button 1 raises the cap by 25. Another step in `capSteps`
    // would need `dismissButton` to move up with it.
    if (button == SeatRequestDelegate::dismissButton)
        QCoro::connect(m_controller->dismissSeatRequest(*it), this, [] {});
    else
        QCoro::connect(m_controller->raiseCap(*it, BetaAdminText::capSteps[button]), this, [] {});
}

void BetaAdminView::removeAddress(const QString &email)
{
    // No lookup is needed here, because the controller takes the address itself and not a request.
    QCoro::connect(m_controller->remove(email), this, [] {});
}
