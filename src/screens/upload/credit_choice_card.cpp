/*
 * Lets the user choose between being credited and going uncredited, and edit the name and social
 * handles used. The CreditStore holds the truth: clicks and typing write to it, its change signals
 * come back to the card, and refresh() copies its state into the widgets. The card itself keeps
 * just the saved tick and whether loading has started. Loading begins at the first show, and
 * saving happens here when the card was built with a Save button.
 */
#include "screens/upload/credit_choice_card.h"

#include "account/credit_store.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/page_text.h"
#include "kit/fill_button.h"
#include "screens/upload/credit_card_text.h"
#include "screens/upload/upload_type.h"

#include <QCoroTask>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

const QColor &explanationColor()
{
    static const QColor color = BrandColor::fromHex(u"6B5F57");
    return color;
}

// One of the two choices: outlined in blue on a pale blue fill when chosen.
class ChoicePill : public QPushButton {
public:
    explicit ChoicePill(const QString &text)
        : QPushButton(text)
    {
        setCheckable(true);
        setAutoDefault(false);
        setCursor(Qt::PointingHandCursor);
        setFont(UploadType::subheadline(QFont::Bold));
        setMinimumHeight(44);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        static const QColor chosenFill = BrandColor::fromHex(u"EAF1FA");
        static const QColor plainOutline = BrandColor::fromHex(u"E4DACB");
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The outline is 2 wide and centred on the path, so the shape is pulled in by 1 to keep
        // the stroke from being cut off at the widget's edge.
        shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        painter.fillPath(shape, isChecked() ? chosenFill : BrandColor::paper());
        painter.strokePath(shape, QPen(isChecked() ? BrandColor::brandBlue() : plainOutline, 2));
        painter.setPen(BrandColor::ink());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// Adds a caption and its field to the column and returns the field, which the column's widget
// comes to own. Base and text colours are both fixed, so a dark system palette cannot leave light
// text on the paper fill.
QLineEdit *fieldRow(QVBoxLayout *column, const QString &label, const QString &hint, const QString &name)
{
    static const QColor labelColor = BrandColor::fromHex(u"776B73");
    QFont small = BrandFonts::archivo(10, QFont::Black);
    column->addWidget(pageText(label.toUpper(), small, labelColor));
    auto *field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setFrame(false);
    field->setFont(UploadType::subheadline());
    field->setTextMargins(9, 9, 9, 9);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, BrandColor::paper());
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    column->addWidget(field);
    column->addSpacing(5);
    return field;
}

} // namespace

// The store is used by reference and must outlive the card. With showSave the card gets its own
// Save button; without it, the line telling how uploads will be credited takes that place and
// m_save stays unset.
CreditChoiceCard::CreditChoiceCard(CreditStore &store, QString uid, QString galleryWords, bool showSave, QWidget *parent)
    : CardFrame(16, parent)
    , m_store(store)
    , m_uid(std::move(uid))
    , m_showSave(showSave)
{
    setObjectName(QStringLiteral("creditChoiceCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(13, 13, 13, 13);
    column->setSpacing(8);
    column->addWidget(pageText(QStringLiteral("Want credit for your shots?"), UploadType::subheadline(QFont::Bold),
                               BrandColor::ink()));
    m_explanation = wrappedPageText(CreditCardText::explanation(galleryWords), UploadType::caption(), explanationColor());
    m_explanation->setObjectName(QStringLiteral("creditExplanation"));
    column->addWidget(m_explanation);
    m_lastTime = wrappedPageText(
        QStringLiteral("Use your credit from last time, or go uncredited? It's filled in below. Change anything you like."),
        UploadType::caption(QFont::Bold), BrandColor::ink());
    m_lastTime->setObjectName(QStringLiteral("creditLastTime"));
    column->addWidget(m_lastTime);

    auto *pills = new QHBoxLayout;
    pills->setSpacing(8);
    m_creditMe = new ChoicePill(QStringLiteral("Credit me"));
    m_creditMe->setObjectName(QStringLiteral("creditMe"));
    m_uncredited = new ChoicePill(QStringLiteral("Go uncredited"));
    m_uncredited->setObjectName(QStringLiteral("goUncredited"));
    pills->addWidget(m_creditMe);
    pills->addWidget(m_uncredited);
    column->addLayout(pills);
    connect(m_creditMe, &QPushButton::clicked, this, [this] {
        m_store.setCredit(true);
        // The refresh is needed even when the store's value does not change. Clicking the pill
        // that is already chosen makes Qt uncheck it, and refresh() sets both pills back to match
        // the store.
        refresh();
    });
    connect(m_uncredited, &QPushButton::clicked, this, [this] {
        m_store.setCredit(false);
        refresh();
    });

    m_fields = new QWidget;
    buildFields(m_fields);
    column->addWidget(m_fields);

    m_creditLine = wrappedPageText(QString(), UploadType::caption(), BrandColor::ink());
    m_creditLine->setObjectName(QStringLiteral("creditLine"));
    m_creditLine->setVisible(!m_showSave);
    column->addWidget(m_creditLine);

    m_error = wrappedPageText(QString(), UploadType::caption(QFont::Bold), BrandColor::brandRed());
    m_error->setObjectName(QStringLiteral("creditError"));
    column->addWidget(m_error);

    if (m_showSave) {
        m_save = new FillButton(QStringLiteral("Save"));
        m_save->setObjectName(QStringLiteral("creditSave"));
        m_save->setCornerRadius(10);
        column->addWidget(m_save);
        connect(m_save, &QPushButton::clicked, this, &CreditChoiceCard::saveTapped);
    }

    // These four are the credit itself, so a change to one also withdraws the saved tick.
    for (auto changed : {&CreditStore::nameChanged, &CreditStore::igChanged, &CreditStore::tiktokChanged,
                         &CreditStore::creditChanged})
        connect(&m_store, changed, this, &CreditChoiceCard::storeEdited);
    // These report the store's progress rather than an edit, so they redraw the card and leave the
    // tick alone.
    for (auto changed : {&CreditStore::hadSavedChanged, &CreditStore::savingChanged, &CreditStore::errorChanged})
        connect(&m_store, changed, this, &CreditChoiceCard::refresh);
    // Comes after all widgets exist, because refresh() touches each of them, and fills in whatever
    // the store already holds.
    refresh();
}

void CreditChoiceCard::buildFields(QWidget *box)
{
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    m_name = fieldRow(column, QStringLiteral("Name"), QStringLiteral("Jane Doe"), QStringLiteral("creditName"));
    m_ig = fieldRow(column, QStringLiteral("Instagram"), QStringLiteral("@janedoe"), QStringLiteral("creditIg"));
    m_tiktok = fieldRow(column, QStringLiteral("TikTok"), QStringLiteral("@jane.doe"), QStringLiteral("creditTiktok"));
    // textEdited fires for the user's typing but not for setText(), so the values refresh() writes
    // into the fields are not sent back to the store as edits.
    connect(m_name, &QLineEdit::textEdited, &m_store, &CreditStore::setName);
    connect(m_ig, &QLineEdit::textEdited, &m_store, &CreditStore::setIg);
    connect(m_tiktok, &QLineEdit::textEdited, &m_store, &CreditStore::setTiktok);

    auto *clear = new BrandButton(BrandButton::Style::Link, QStringLiteral("Clear all"));
    clear->setObjectName(QStringLiteral("creditClear"));
    QFont underlined = UploadType::caption();
    underlined.setUnderline(true);
    clear->setFont(underlined);
    auto *row = new QHBoxLayout;
    row->addWidget(clear);
    row->addStretch();
    column->addLayout(row);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_store.clear();
        // Clears the tick directly, so it goes away even if the store was already empty and
        // reports no change.
        setSavedTick(false);
    });
}

void CreditChoiceCard::setGalleryWords(const QString &words)
{
    m_explanation->setText(CreditCardText::explanation(words));
}

void CreditChoiceCard::showEvent(QShowEvent *event)
{
    CardFrame::showEvent(event);
    if (m_loadStarted)
        return;
    // Set before the load begins, so hiding and showing the card again does not start another. The
    // callback is empty because loaded values arrive through the store's change signals.
    m_loadStarted = true;
    QCoro::connect(m_store.load(m_uid), this, [] {});
}

void CreditChoiceCard::storeEdited()
{
    // Any change of the credit, typed or loaded, asks for a new Save.
    setSavedTick(false);
    refresh();
}

void CreditChoiceCard::saveTapped()
{
    // The card is the callback's context, so a save that finishes after the card is gone calls
    // nothing. A failed save passes false, which leaves the button at "Save"; the message comes
    // from the store's error.
    QCoro::connect(m_store.save(m_uid, false), this, [this](bool saved) { setSavedTick(saved); });
}

void CreditChoiceCard::setSavedTick(bool tick)
{
    m_savedTick = tick;
    refresh();
}

// Brings every widget in line with the store and the tick. It can be called at any time after
// construction and writes nothing to the store, so it is the one place to extend when the card
// shows something new.
void CreditChoiceCard::refresh()
{
    const auto sync = [](QLineEdit *field, const QString &text) {
        // setText() moves the cursor to the end, and each typed letter leads back here through the
        // store. Skipping equal text keeps the cursor in place when someone edits the middle of a
        // name.
        if (field->text() != text)
            field->setText(text);
    };
    sync(m_name, m_store.name());
    sync(m_ig, m_store.ig());
    sync(m_tiktok, m_store.tiktok());
    m_creditMe->setChecked(m_store.credit());
    m_uncredited->setChecked(!m_store.credit());
    m_lastTime->setVisible(m_store.hadSaved());
    // Going uncredited hides the fields without emptying them, so the text is still there if the
    // user switches back.
    m_fields->setVisible(m_store.credit());
    m_creditLine->setText(CreditCardText::creditedAs(m_store));
    m_error->setText(m_store.error().value_or(QString()));
    m_error->setVisible(m_store.error().has_value());
    // Null when the card was built without its own Save button. While a save runs the button is
    // disabled, so a second click cannot start another.
    if (m_save) {
        m_save->setEnabled(!m_store.saving());
        m_save->setBusy(m_store.saving());
        m_save->setText(m_savedTick ? QStringLiteral("Saved ✓") : QStringLiteral("Save"));
        m_save->setColors(m_savedTick ? BrandColor::brandGreen() : BrandColor::brandBlue(), Qt::white);
    }
}
