/*
 * Builds the cards of the upload form once and then refreshes them from an UploadFormModel. Clicks
 * only emit signals; the lasting choice lives outside, and display() sets every tick, switch and
 * segment from the model again. Destinations pass through a keyed list: showDestinations() stores
 * them by key and hands over the keys, and the list's callbacks look each one up to make or update
 * its row. The credit card comes from outside and sits in a slot at the end of the column.
 */
#include "screens/upload/upload_form.h"

#include "kit/brand_color.h"
#include "kit/card_frame.h"
#include "kit/keyed_row_list.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/upload/destination_row.h"
#include "screens/upload/upload_type.h"

#include <QButtonGroup>
#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The layout is given the card as its parent, so the card owns it, and widgets added to the column
// become the card's children.
QVBoxLayout *cardColumn(CardFrame *card, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(spacing);
    return column;
}

// Hands back the label it was given, as named() does, so the calls can be nested around
// pageText(). What comes back is a plain QLabel pointer, so settings of a more special label have
// to be made before.
QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    return label;
}

QLabel *named(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A card's heading: a glyph standing for the design's symbol, then the words.
QLabel *sectionTitle(const QString &symbol, const QString &text)
{
    return symbolText(symbol, text, UploadType::headline(), BrandColor::ink());
}

// One half of the quality choice, drawn as a segment.
class Segment : public QPushButton {
public:
    explicit Segment(const QString &text)
        : QPushButton(text)
    {
        // Only makes the segment able to stay down; that just one of the two is down comes from
        // the button group in qualityCard().
        setCheckable(true);
        // Keeps Return for the window's default button when a segment has the focus.
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFont(UploadType::subheadline(QFont::DemiBold));
        setMinimumHeight(30);
        // Both segments expand sideways, so they share the width of the row.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The inset of one pixel leaves room for the outline, which is drawn centred on the edge
        // of the shape and would be cut off at the widget's border.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
        painter.fillPath(shape, isChecked() ? BrandColor::card() : BrandColor::withOpacity(BrandColor::muted(), 0.12));
        if (isChecked())
            painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
        painter.setPen(isChecked() ? BrandColor::ink() : BrandColor::muted());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// An on/off switch: a capsule, green while on, with its knob at the end.
class Switch : public QAbstractButton {
public:
    Switch()
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(40, 24);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the fixed size of 40 by 24 the track is 38 by 22 and starts at 1, 1. The knob is 22
        // - 4 = 18 across; its left edge is at 1 + 2 = 3 while off and at 39 - 2 - 18 = 19 while
        // on, which leaves a gap of 2 at either end.
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? BrandColor::brandGreen() : BrandColor::withOpacity(BrandColor::muted(), 0.3));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal knob = track.height() - 4;
        const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
        // Qt sets this attribute on the window once the focus is moved by keyboard, so a mouse
        // click alone brings up no ring.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            painter.setPen(QPen(BrandColor::brandGold(), 2));
            // The brush is still white from the knob; left on, the ring would be filled and hide
            // the switch.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        }
    }
};

} // namespace

UploadForm::UploadForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("uploadForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(headerCard());
    column->addWidget(destinationsCard());
    // Kept as a member because display() shows and hides this card as a whole.
    m_skipCard = skipCard();
    column->addWidget(m_skipCard);
    column->addWidget(qualityCard());
    // An empty layout that holds the place below the quality card until setCreditCard() fills it.
    m_creditSlot = new QVBoxLayout;
    m_creditSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_creditSlot);
}

QWidget *UploadForm::headerCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = cardColumn(card, 8);
    column->addWidget(new SymbolView(QStringLiteral("icloud.and.arrow.up"), 48, BrandColor::ink()), 0, Qt::AlignHCenter);
    m_selected = named(pageText(QString(), UploadType::title3(), BrandColor::ink()), "selectedCount");
    m_selected->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_selected);
    m_signedInAs = named(pageText(QString(), UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7)),
                         "signedInAs");
    m_signedInAs->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_signedInAs);
    return card;
}

QWidget *UploadForm::destinationsCard()
{
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("destinationsCard"));
    QVBoxLayout *column = cardColumn(card, 8);
    m_destinationsTitle = sectionTitle(QStringLiteral("folder.fill"), QString());
    column->addWidget(m_destinationsTitle);
    m_destinationsNote = named(wrapped(pageText(QString(), UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7))),
                               "destinationsNote");
    column->addWidget(m_destinationsNote);
    // Both callbacks get only a key and read the rest from m_destinationsById, and create also
    // reads m_shownKind. Those two must therefore be up to date before setIds() is called.
    m_destinationRows = new KeyedRowList({.create = [this](const QString &key) -> QWidget * {
                                              const UploadFormModel::Destination destination = m_destinationsById.value(key);
                                              const bool personal = destination.id.isNull();
                                              const bool locked = m_shownKind == UploadFormModel::DestinationsKind::locked;
                                              auto *row = new DestinationRow(
                                                  locked ? DestinationRow::Kind::locked : DestinationRow::Kind::choice,
                                                  personal ? DestinationRow::Place::personal : DestinationRow::Place::archive,
                                                  destination.title, destination.subtitle);
                                              row->setObjectName(personal ? QStringLiteral("destination-personal")
                                                                          : QStringLiteral("destination-")
                                                                                + destination.id.toString(QUuid::WithoutBraces));
                                              // Listens to clicked, which Qt does not send for
                                              // setChecked(), so the ticks set in update do not
                                              // come back as toggles. The id is captured by value,
                                              // since the map is refilled while the row lives on;
                                              // a null id means My Drive.
                                              connect(row, &QAbstractButton::clicked, this, [this, id = destination.id] {
                                                  if (id.isNull())
                                                      Q_EMIT personalToggled();
                                                  else
                                                      Q_EMIT archiveToggled(id);
                                              });
                                              return row;
                                          },
                                          .update = [this](QWidget *widget, const QString &key) {
                                              const UploadFormModel::Destination destination = m_destinationsById.value(key);
                                              auto *row = static_cast<DestinationRow *>(widget);
                                              row->setTexts(destination.title, destination.subtitle);
                                              // The state is passed on only to rows that can be
                                              // ticked; a row that is not checkable shows its
                                              // texts alone.
                                              if (row->isCheckable())
                                                  row->setChecked(destination.on);
                                          }},
                                         6);
    column->addWidget(m_destinationRows);
    m_noArchives = named(wrapped(symbolText(QStringLiteral("info.circle"),
                                            QStringLiteral("No archives yet. Create or join one from the ☰ menu."),
                                            UploadType::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.5))),
                         "noArchives");
    m_noArchives->setContentsMargins(10, 0, 10, 0);
    column->addWidget(m_noArchives);
    return card;
}

QWidget *UploadForm::skipCard()
{
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("skipCard"));
    QVBoxLayout *column = cardColumn(card, 10);
    auto *alreadyUploaded = symbolText(QStringLiteral("checkmark.circle.fill"), QString(),
                                       UploadType::subheadline(QFont::Bold), BrandColor::ink());
    // Has to come before wrapped() and named(), whose plain QLabel result no longer offers the
    // symbol's colour.
    alreadyUploaded->setSymbolColor(BrandColor::systemGreen());
    m_alreadyUploaded = named(wrapped(alreadyUploaded), "alreadyUploaded");
    column->addWidget(m_alreadyUploaded);
    auto *row = new QHBoxLayout;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(pageText(QStringLiteral("Skip already-uploaded items"), UploadType::caption(), BrandColor::ink()));
    m_skipDetail = named(pageText(QString(), UploadType::caption2(), BrandColor::withOpacity(BrandColor::muted(), 0.6)),
                         "skipDetail");
    texts->addWidget(m_skipDetail);
    row->addLayout(texts, 1);
    m_skip = new Switch;
    m_skip->setObjectName(QStringLiteral("skipDuplicates"));
    // The switch paints no words of its own, so a screen reader needs the name given here.
    m_skip->setAccessibleName(QStringLiteral("Skip already-uploaded items"));
    // Uses clicked rather than toggled, so that display() can set the switch without sending the
    // choice back.
    connect(m_skip, &QAbstractButton::clicked, this, &UploadForm::skipToggled);
    row->addWidget(m_skip);
    column->addLayout(row);
    return card;
}

QWidget *UploadForm::qualityCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = cardColumn(card, 8);
    column->addWidget(sectionTitle(QStringLiteral("sparkles"), QStringLiteral("Photo Quality")));
    auto *segments = new QHBoxLayout;
    segments->setSpacing(4);
    m_high = new Segment(QStringLiteral("High (fast)"));
    m_high->setObjectName(QStringLiteral("qualityHigh"));
    // The words depend on whether the user may use original quality, so display() fills them in.
    m_original = new Segment(QString());
    m_original->setObjectName(QStringLiteral("qualityOriginal"));
    // A button group is exclusive by default: checking one segment releases the other.
    auto *group = new QButtonGroup(this);
    group->addButton(m_high);
    group->addButton(m_original);
    segments->addWidget(m_high);
    segments->addWidget(m_original);
    column->addLayout(segments);
    connect(m_high, &QPushButton::clicked, this, [this] { Q_EMIT qualityChosen(UploadQuality::high); });
    connect(m_original, &QPushButton::clicked, this, [this] { Q_EMIT qualityChosen(UploadQuality::original); });
    m_qualityNote = named(wrapped(pageText(QString(), UploadType::caption2(), BrandColor::withOpacity(BrandColor::muted(), 0.6))),
                          "qualityNote");
    column->addWidget(m_qualityNote);
    return card;
}

// Takes the card into the form's layout, which makes the form its owner. The earlier card is
// deleted, so its pointer must not be used afterwards. Passing the card already shown changes
// nothing; without that test it would be deleted and then added again. Null empties the slot.
void UploadForm::setCreditCard(QWidget *card)
{
    if (card == m_creditCard)
        return;
    delete m_creditCard;
    m_creditCard = card;
    if (card)
        m_creditSlot->addWidget(card);
}

void UploadForm::showDestinations(const UploadFormModel &model)
{
    const bool locked = model.kind == UploadFormModel::DestinationsKind::locked;
    m_destinationsTitle->setText(locked ? QStringLiteral("Uploading to") : QStringLiteral("Upload Destinations"));
    // For a plain locked destination neither text is set: the note keeps its old words and is
    // hidden just below.
    if (model.multiRace)
        m_destinationsNote->setText(QStringLiteral("Each photo goes to the race it was taken at."));
    else if (!locked)
        m_destinationsNote->setText(
            QStringLiteral("Check all the places you want to send these photos — personal Drive, an archive, or both."));
    m_destinationsNote->setVisible(model.multiRace || !locked);
    m_noArchives->setVisible(!locked && model.noArchives);

    // display() runs for changes of every kind, so the rows are left alone unless the kind or a
    // destination, its tick included, differs from what was last shown.
    if (m_shownKind == model.kind && m_shownDestinations == model.destinations)
        return;
    // Keyed by kind and place: a change of kind makes the rows anew, a tick
    // or a new name updates its row.
    m_shownKind = model.kind;
    // The map is filled completely before setIds(), because the callbacks look destinations up in
    // it; a key left out would give them an empty destination, which reads as My Drive.
    m_destinationsById.clear();
    QStringList keys;
    for (const UploadFormModel::Destination &destination : model.destinations) {
        // My Drive gives "choice:personal" in the open form and "locked:personal" when locked, so
        // the same place has two keys and gets a new row of the right sort when the kind changes.
        const QString key = (locked ? QStringLiteral("locked:") : QStringLiteral("choice:"))
            + (destination.id.isNull() ? QStringLiteral("personal") : destination.id.toString());
        m_destinationsById.insert(key, destination);
        keys << key;
    }
    m_destinationRows->setIds(keys);
    m_shownDestinations = model.destinations;
}

// Can be called again at any time: the checks set here send no clicked signal, so showing a model
// never reports a choice.
void UploadForm::display(const UploadFormModel &model)
{
    m_selected->setText(UploadFormText::selectedHeader(model.selectedCount));
    m_signedInAs->setText(model.signedInAs);
    showDestinations(model);

    // Without the line the card goes, switch included, as there is nothing to skip; the switch
    // still takes its state, ready for when the card returns.
    m_skipCard->setVisible(model.alreadyUploadedLine.has_value());
    m_alreadyUploaded->setText(model.alreadyUploadedLine.value_or(QString()));
    m_skip->setChecked(model.skipDuplicates);
    m_skipDetail->setText(model.skipDetail);

    // Going from high to original, the first call has no effect, since Qt does not let the checked
    // button of an exclusive group be unchecked directly; the second call checks the other segment
    // and so releases this one.
    m_high->setChecked(model.quality == UploadQuality::high);
    m_original->setChecked(model.quality == UploadQuality::original);
    m_original->setText(UploadFormText::originalOptionText(model.canUseOriginal));
    m_qualityNote->setText(UploadFormText::qualityNote(model.quality, model.canUseOriginal));
}
