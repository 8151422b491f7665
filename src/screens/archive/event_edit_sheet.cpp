/*
 * Builds the form for one archive event and turns its fields back into an event on save. The
 * constructor seeds the widgets from a stored copy, and only then connects the handlers that note
 * whether the user moved the date or the radius. Those two flags decide whether the stored value
 * or the widget's value is saved, because a picker or slider cannot show each stored value
 * faithfully. The static opener puts the form in a sheet frame, passes the saved event to the
 * caller's callback and then closes the frame.
 */
#include "screens/archive/event_edit_sheet.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "screens/archive/event_edit_text.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QLabel *editFieldLabel(const QString &text)
{
    return pageText(text, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
}

// The caller places the returned field in a layout, which gives it its parent; until then it has
// none.
QLineEdit *editTextField(const QString &text, const QString &placeholder, const QString &objectName)
{
    auto *field = new QLineEdit(text);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setFrame(false);
    field->setTextMargins(10, 10, 10, 10);
    field->setFont(BrandFonts::body());
    field->setStyleSheet(QStringLiteral("QLineEdit { background: white; color: black; border-radius: 8px; "
                                        "border: 1px solid %1; }")
                             .arg(BrandColor::hairline().name()));
    return field;
}

} // namespace

ArchiveEventEditView::ArchiveEventEditView(const ArchiveEvent &archiveEvent, QWidget *parent)
    : QWidget(parent)
    , m_event(archiveEvent)
{
    setObjectName(QStringLiteral("eventEditSheet"));
    BrandColor::paintPaper(this);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 64, 10);
    auto *cancel = new FillButton(EventEditText::cancel);
    cancel->setObjectName(QStringLiteral("eventEditCancel"));
    cancel->setColors(Qt::transparent, BrandColor::ink());
    // In a dialog, a focused auto-default button takes over Return. Turned off here so that Return
    // stays with the save button, which is made the default below.
    cancel->setAutoDefault(false);
    cancel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(cancel, &QPushButton::clicked, this, &ArchiveEventEditView::cancelled);
    bar->addWidget(cancel);
    auto *title = pageText(EventEditText::title, BrandFonts::archivo(15, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignCenter);
    bar->addWidget(title, 1);
    // An empty gap as wide as Cancel balances the button on the other side, so the title is not
    // pushed off centre by the button's width.
    bar->addSpacing(cancel->sizeHint().width());
    page->addLayout(bar);

    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    BrandColor::paintPaper(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(16);

    auto *card = new CardFrame(16);
    auto *form = new QVBoxLayout(card);
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(10);
    form->addWidget(editFieldLabel(EventEditText::nameLabel));
    m_name = editTextField(archiveEvent.eventName, EventEditText::namePlaceholder, QStringLiteral("eventEditName"));
    form->addWidget(m_name);
    form->addWidget(editFieldLabel(EventEditText::venueLabel));
    m_venue = editTextField(archiveEvent.venue, EventEditText::venuePlaceholder, QStringLiteral("eventEditVenue"));
    form->addWidget(m_venue);

    m_allTime = new QCheckBox(EventEditText::allTimeLabel);
    m_allTime->setObjectName(QStringLiteral("eventEditAllTime"));
    m_allTime->setFont(BrandFonts::subheadline());
    m_allTime->setChecked(archiveEvent.allTime);
    m_allTime->setStyleSheet(QStringLiteral("QCheckBox { color: %1; } QCheckBox::indicator:checked { background: %2; "
                                            "border-radius: 3px; }")
                                 .arg(BrandColor::ink().name(), BrandColor::systemGreen().name()));
    form->addWidget(m_allTime);

    m_dateRow = new QWidget;
    auto *dateLine = new QHBoxLayout(m_dateRow);
    dateLine->setContentsMargins(0, 0, 0, 0);
    dateLine->addWidget(pageText(EventEditText::dateLabel, BrandFonts::body(), BrandColor::ink()));
    dateLine->addStretch();
    // An event without a readable date shows today in the picker. That is display only: unless the
    // date is changed, editedEvent() hands back the stored, invalid date.
    m_date = new QDateEdit(archiveEvent.date.isValid() ? archiveEvent.date.date() : QDate::currentDate());
    m_date->setObjectName(QStringLiteral("eventEditDate"));
    m_date->setAccessibleName(EventEditText::dateLabel);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("d MMM yyyy"));
    // Connected after the picker has its first date, so that seeding it does not count as a move.
    connect(m_date, &QDateEdit::dateChanged, this, [this] { m_dateMoved = true; });
    dateLine->addWidget(m_date);
    form->addWidget(m_dateRow);
    // `toggled` fires only on a change, so the row's first state is set by hand. Hiding the row
    // does not drop the date: a day picked before "All Time" was ticked is still handed over.
    m_dateRow->setVisible(!archiveEvent.allTime);
    connect(m_allTime, &QCheckBox::toggled, m_dateRow, [this](bool on) { m_dateRow->setVisible(!on); });

    m_radiusLabel = editFieldLabel(QString());
    m_radiusLabel->setObjectName(QStringLiteral("eventEditRadiusLabel"));
    form->addWidget(m_radiusLabel);
    m_radius = new QSlider(Qt::Horizontal);
    m_radius->setObjectName(QStringLiteral("eventEditRadius"));
    m_radius->setAccessibleName(QStringLiteral("Search Radius"));
    m_radius->setRange(EventEditText::sliderMinimum, EventEditText::sliderMaximum);
    m_radius->setSingleStep(1);
    // The slider counts tenths, so an arrow key moves the radius by 0.1 km and a page step by 0.5
    // km.
    m_radius->setPageStep(5);
    // Must come before the connection below, or clamping a stored radius would count as the user's
    // move. A stored 12 km puts the handle at position 50, the 5 km end, while the label still
    // reads 12.0 km.
    m_radius->setValue(EventEditText::sliderPosition(archiveEvent.radiusKm));
    m_radius->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }")
                                .arg(BrandColor::brandBlue().name()));
    // Only the user's move counts: a stored radius outside the slider's range
    // is shown and saved as it came in until then.
    connect(m_radius, &QSlider::valueChanged, this, [this] {
        // Set before showRadius(), which reads the flag to choose between the slider and the
        // stored radius.
        m_radiusMoved = true;
        showRadius();
    });
    form->addWidget(m_radius);
    showRadius();
    column->addWidget(card);

    m_save = new FillButton(EventEditText::save);
    m_save->setObjectName(QStringLiteral("eventEditSave"));
    m_save->setFont(BrandFonts::archivo(13, QFont::DemiBold));
    m_save->setCornerRadius(12);
    m_save->setMinimumHeight(44);
    m_save->setDefault(true);
    // Colours are set along with the enabled state, so that the button looks faded exactly while
    // the venue is empty.
    const auto showSaveState = [this] {
        const bool enabled = EventEditText::canSave(m_venue->text());
        m_save->setEnabled(enabled);
        if (enabled)
            m_save->setColors(BrandColor::brandBlue(), Qt::white);
        else
            m_save->setColors(BrandColor::withOpacity(BrandColor::muted(), 0.5), BrandColor::withOpacity(Qt::white, 0.3));
    };
    connect(m_venue, &QLineEdit::textChanged, this, showSaveState);
    showSaveState();
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Checks the venue again at the click itself, so an event without a venue is not emitted
        // whatever state the button is in.
        if (EventEditText::canSave(m_venue->text()))
            Q_EMIT saved(editedEvent());
    });
    column->addWidget(m_save);
    column->addStretch();
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    // Tab order needs widgets that share a window, so it is set once the layouts and the scroll
    // area have taken them in. Cancel comes last although it stands at the top, which lets Tab
    // start with the fields.
    setTabOrder(m_name, m_venue);
    setTabOrder(m_venue, m_allTime);
    setTabOrder(m_allTime, m_date);
    setTabOrder(m_date, m_radius);
    setTabOrder(m_radius, m_save);
    setTabOrder(m_save, cancel);
    // Giving focus to the sheet's view puts the cursor in the name field.
    setFocusProxy(m_name);
}

void ArchiveEventEditView::present(QWidget *parent, const ArchiveEvent &archiveEvent,
                                   std::function<void(const ArchiveEvent &)> onSave)
{
    auto *view = new ArchiveEventEditView(archiveEvent);
    LVSheetFrame *frame = LVSheetFrame::present(parent, view, EventEditText::title);
    // The callback may lead to the frame being destroyed, so the frame is held weakly and checked
    // before it is closed.
    const QPointer<LVSheetFrame> sheet(frame);
    // The frame is the context object of both connections, so neither handler runs once the frame
    // is gone.
    connect(view, &ArchiveEventEditView::saved, frame, [sheet, onSave = std::move(onSave)](const ArchiveEvent &event) {
        onSave(event);
        if (sheet)
            sheet->accept();
    });
    connect(view, &ArchiveEventEditView::cancelled, frame, &QDialog::reject);
}

ArchiveEvent ArchiveEventEditView::editedEvent() const
{
    // An untouched picker keeps the stored date, one that could not be read
    // included; a picked day keeps the event's time of day.
    QDateTime date = m_event.date;
    // With 14 May 20:30 stored, picking 16 May gives 16 May 20:30. With no valid date stored there
    // is no time to keep, so the picked day starts at 00:00.
    if (m_dateMoved) {
        if (!date.isValid())
            date = QDateTime(m_date->date(), QTime(0, 0));
        date.setDate(m_date->date());
    }
    // Starts from the event as it was when the sheet opened, so calling this repeatedly does not
    // pile up changes, and what the form does not show is carried over.
    return EventEditText::editedEvent(
        m_event, {.eventName = m_name->text(),
                  .venue = m_venue->text(),
                  .date = date,
                  .allTime = m_allTime->isChecked(),
                  .movedRadiusKm = m_radiusMoved ? std::optional(EventEditText::radiusAt(m_radius->value())) : std::nullopt});
}

void ArchiveEventEditView::showRadius()
{
    // Has to choose the radius the way editedEvent() does, so that the label names the value that
    // would be saved.
    const double radius = m_radiusMoved ? EventEditText::radiusAt(m_radius->value()) : m_event.radiusKm;
    m_radiusLabel->setText(EventEditText::radiusLabel(radius));
}
