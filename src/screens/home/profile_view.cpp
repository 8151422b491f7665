/*
 * Builds the profile sheet from five cards and keeps them in step with a `ProfileController` that
 * it owns. The build functions create the widgets, mostly without their changing texts, and
 * `showState` fills them from the controller. User input goes the other way: typing, saving and a
 * confirmed deletion call the controller, whose `changed` signal brings control back to
 * `showState`. Choosing a username is handed to a sheet factory supplied by the host. "Done" and a
 * completed deletion both leave through `closeRequested`, which `present` connects to the sheet's
 * `accept`.
 */
#include "screens/home/profile_view.h"

#include "kit/activity_spinner.h"
#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/elided_label.h"
#include "kit/fill_button.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/home_sheet_page.h"
#include "screens/home/profile_text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <QCoroTask>

namespace {

// The avatar: the person symbol on a white disc with the cards' hairline,
// which keeps the disc visible on its white card.
class ProfileAvatar : public QWidget {
public:
    static constexpr int side = 80;

    ProfileAvatar()
    {
        setFixedSize(side, side);
        setAccessibleName(QStringLiteral("Profile picture"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(BrandColor::hairline(), 1));
        painter.setBrush(BrandColor::card());
        // A pen 1 wide reaches half a pixel to each side of the ellipse, so with this inset the
        // outline ends exactly at the widget's edge.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // With a side of 80 the symbol starts at (80 - 38) / 2 = 21 and ends at 59 on both axes,
        // which centres it on the disc.
        const qreal symbol = 38;
        paintSymbol(painter, QStringLiteral("person.fill"),
                    QRectF((side - symbol) / 2, (side - symbol) / 2, symbol, symbol), BrandColor::ink());
    }
};

// The phone number's field. Return saves nothing (only "Save" stores the
// number) and must not reach the sheet's "Done" either, which would close
// the sheet over a number not yet saved.
class PhoneField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // `Key_Return` is the main key and `Key_Enter` the one on the keypad. Accepting the event
        // stops it from travelling on to the parent widgets, and skipping the base class means
        // `returnPressed` isn't emitted either.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

// A section card: its symbol and title in the headline style over rows
// 10 points apart.
QVBoxLayout *profileSectionCard(CardFrame *card, const QString &symbol, const QString &title)
{
    // The layout is installed on the card, so widgets that callers add to the returned column
    // become the card's children.
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addWidget(symbolText(symbol, title, BrandFonts::headline(), BrandColor::ink()));
    return column;
}

// A value box inside a section card: one row of items, centred vertically,
// each box as tall as the one that holds the phone field.
QHBoxLayout *profileValueBox(QVBoxLayout *card)
{
    auto *box = new CardFrame(10);
    // The margins of 12 above and below leave 44 - 24 = 20 for the row's content.
    box->setFixedHeight(44);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    card->addWidget(box);
    return row;
}

BrandButton *profileLinkButton(const QString &text, const QString &name)
{
    auto *button = new BrandButton(BrandButton::Style::Link, text);
    button->setObjectName(name);
    // `pixelSize` returns -1 for a font sized in points, so this relies on the caption font being
    // sized in pixels.
    button->setFont(BrandFonts::archivo(BrandFonts::caption().pixelSize(), QFont::Bold));
    return button;
}

QLabel *profileNote(const QString &text)
{
    return wrappedPageText(text, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.5));
}

} // namespace

// The two moves take different members of `services`, so neither initialiser reads a value the
// other has already moved from. The controller is a child of the view and is deleted with it.
ProfileView::ProfileView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_sheets(std::move(services.sheets))
    , m_controller(new ProfileController(std::move(services.controller), this))
{
    setObjectName(QStringLiteral("profileView"));
    const HomeSheetPage page = buildHomeSheetPage(this, ProfileText::title, QStringLiteral("profile"));
    m_done = page.done;
    connect(m_done, &QPushButton::clicked, this, &ProfileView::closeRequested);
    // The build functions set the member pointers that the tab order and `showState` use below, so
    // they must all run first.
    page.column->addWidget(buildHeaderCard());
    page.column->addWidget(buildUsernameCard());
    page.column->addWidget(buildPhoneCard());
    page.column->addWidget(buildEmailCard());
    page.column->addWidget(buildAccountCard());
    page.column->addSpacing(40);
    page.column->addStretch();

    // Top to bottom, "Done" first as in the title row.
    setTabOrder(m_done, m_usernameButton);
    // Each pair begins with the widget that ended the pair before, which chains them: "Done",
    // username button, phone field, "Save", delete button. A new control needs its own link at the
    // right place in this chain.
    setTabOrder(m_usernameButton, m_phoneField);
    setTabOrder(m_phoneField, m_phoneSave);
    setTabOrder(m_phoneSave, m_delete);

    connect(m_controller, &ProfileController::changed, this, &ProfileView::showState);
    // On success the sheet closes by the same signal as "Done", so the host needs no separate
    // handling to close it.
    connect(m_controller, &ProfileController::accountDeleted, this, &ProfileView::closeRequested);
    // The controller loaded the phone number and emitted `changed` in its own constructor, before
    // the connection above existed. Without this call the labels would stay empty until the next
    // change.
    showState();
}

QWidget *ProfileView::buildHeaderCard()
{
    auto *card = new CardFrame(16);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 26, 16, 16);
    column->setSpacing(10);
    column->addWidget(new ProfileAvatar, 0, Qt::AlignHCenter);
    m_headerName = pageText(QString(), BrandFonts::archivo(16), BrandColor::ink());
    m_headerName->setObjectName(QStringLiteral("profileHeaderName"));
    m_headerName->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_headerName);
    // An address can be longer than the card is wide, so this label takes its text through
    // `setFullText`.
    m_headerEmail = elidedPageText(QString(), BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.6));
    m_headerEmail->setObjectName(QStringLiteral("profileHeaderEmail"));
    m_headerEmail->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_headerEmail);
    return card;
}

QWidget *ProfileView::buildUsernameCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = profileSectionCard(card, QStringLiteral("at"), ProfileText::usernameLabel);
    QHBoxLayout *box = profileValueBox(column);
    m_usernameValue = pageText(QString(), BrandFonts::subheadline(), BrandColor::ink());
    m_usernameValue->setObjectName(QStringLiteral("profileUsernameValue"));
    // The stretch gives the value the spare width and keeps the button at the right end of the
    // box.
    box->addWidget(m_usernameValue, 1);
    // Starts without text because `showState` chooses between "Change" and "Set Username".
    m_usernameButton = profileLinkButton(QString(), QStringLiteral("profileUsernameButton"));
    connect(m_usernameButton, &QPushButton::clicked, this, &ProfileView::chooseUsername);
    box->addWidget(m_usernameButton);
    column->addWidget(profileNote(ProfileText::usernameNote));
    return card;
}

QWidget *ProfileView::buildPhoneCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = profileSectionCard(card, QStringLiteral("phone.fill"), ProfileText::phoneLabel);
    QHBoxLayout *box = profileValueBox(column);
    m_phoneField = new PhoneField;
    m_phoneField->setObjectName(QStringLiteral("profilePhoneField"));
    m_phoneField->setAccessibleName(ProfileText::phoneLabel);
    m_phoneField->setPlaceholderText(ProfileText::phonePlaceholder);
    m_phoneField->setFrame(false);
    m_phoneField->setFont(BrandFonts::subheadline());
    m_phoneField->setTextMargins(0, 0, 0, 0);
    QPalette palette = m_phoneField->palette();
    palette.setColor(QPalette::Text, Qt::black);
    // A transparent base and no frame let the surrounding value box show as the field's
    // background.
    palette.setColor(QPalette::Base, Qt::transparent);
    m_phoneField->setPalette(palette);
    // `textEdited` reports only the user's edits, not `setText`. The text that `showState` puts
    // into the field therefore doesn't come back to the controller as if it had been typed.
    connect(m_phoneField, &QLineEdit::textEdited, m_controller, &ProfileController::setPhoneNumber);
    box->addWidget(m_phoneField, 1);
    m_phoneSave = profileLinkButton(ProfileText::save, QStringLiteral("profilePhoneSave"));
    connect(m_phoneSave, &QPushButton::clicked, this, [this] {
        // Saving reads the controller's copy of the text, which each edit has already updated, so
        // the field needn't be passed along.
        m_controller->savePhoneNumber();
        m_phoneField->clearFocus();
    });
    box->addWidget(m_phoneSave);

    // Shown only while `phoneSaved` is true, which the controller ends by timer.
    m_phoneSaved = symbolText(QStringLiteral("checkmark.circle.fill"), ProfileText::saved, BrandFonts::caption(),
                              BrandColor::systemGreen());
    m_phoneSaved->setObjectName(QStringLiteral("profilePhoneSaved"));
    column->addWidget(m_phoneSaved);
    column->addWidget(profileNote(ProfileText::phoneNote));
    return card;
}

QWidget *ProfileView::buildEmailCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column = profileSectionCard(card, QStringLiteral("envelope.fill"), ProfileText::emailLabel);
    QHBoxLayout *box = profileValueBox(column);
    m_emailValue = elidedPageText(QString(), BrandFonts::subheadline(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
    m_emailValue->setObjectName(QStringLiteral("profileEmailValue"));
    box->addWidget(m_emailValue, 1);
    m_signInKind = pageText(QString(), BrandFonts::archivo(9), BrandColor::withOpacity(BrandColor::muted(), 0.35));
    m_signInKind->setObjectName(QStringLiteral("profileSignInKind"));
    box->addWidget(m_signInKind);
    return card;
}

QWidget *ProfileView::buildAccountCard()
{
    auto *card = new CardFrame(16);
    QVBoxLayout *column =
        profileSectionCard(card, QStringLiteral("person.crop.circle.badge.xmark"), ProfileText::deleteLabel);
    column->addWidget(wrappedPageText(ProfileText::deleteNote, BrandFonts::caption(), BrandColor::muted()));

    // The spinner and its text sit in one widget so that `showState` can hide or show them
    // together.
    m_deletingRow = new QWidget;
    m_deletingRow->setObjectName(QStringLiteral("profileDeleting"));
    auto *deleting = new QHBoxLayout(m_deletingRow);
    deleting->setContentsMargins(0, 0, 0, 0);
    deleting->setSpacing(8);
    deleting->addWidget(new ActivitySpinner(16, BrandColor::ink()));
    deleting->addWidget(pageText(ProfileText::deleting, BrandFonts::caption(), BrandColor::ink()), 1);
    column->addWidget(m_deletingRow);

    m_delete = new FillButton(ProfileText::deleteLabel);
    m_delete->setObjectName(QStringLiteral("profileDelete"));
    m_delete->setColors(Qt::transparent, BrandColor::brandRed());
    m_delete->setOutline(BrandColor::brandRed());
    m_delete->setCornerRadius(10);
    m_delete->setFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold));
    connect(m_delete, &QPushButton::clicked, this, &ProfileView::confirmDeletion);
    column->addWidget(m_delete);

    // Stays hidden until a deletion attempt leaves an error.
    m_deleteError = wrappedPageText(QString(), BrandFonts::caption(), BrandColor::brandRed());
    m_deleteError->setObjectName(QStringLiteral("profileDeleteError"));
    column->addWidget(m_deleteError);
    return card;
}

void ProfileView::chooseUsername()
{
    // The user id is read at the click, not when the card was built, because the account may have
    // changed in between. With nobody signed in, or no factory registered for this sheet, the
    // click does nothing.
    const std::optional<QString> uid = m_controller->userId();
    const auto factory = m_sheets.find(HomeSheet::UsernameSetup);
    if (uid && factory != m_sheets.end())
        factory->second(this, {.sheet = HomeSheet::UsernameSetup, .userId = *uid});
}

// Deleting can't be undone, so it asks first; "Cancel" is the default and
// Escape's answer.
void ProfileView::confirmDeletion()
{
    auto *box = new QMessageBox(QMessageBox::Warning, ProfileText::confirmTitle, ProfileText::confirmTitle,
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("profileDeleteConfirmation"));
    box->setInformativeText(ProfileText::confirmMessage);
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    // The box is created on the heap and `open` returns at once, so it has to delete itself when
    // it closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(ProfileText::confirmDelete, QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("profileConfirmDelete"));
    QPushButton *cancel = box->addButton(ProfileText::cancel, QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("profileCancelDelete"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // With custom buttons the result code of `finished` doesn't say which one was chosen, so the
    // clicked button is compared with `confirm`. Any other ending leaves the account alone. The
    // view is the connection's context, so nothing runs once it is gone. The empty callback is
    // enough because the outcome arrives through the controller's signals.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        if (box->clickedButton() == confirm)
            QCoro::connect(m_controller->deleteAccount(), this, [] {});
    });
    // Doesn't block: the function returns while the question is still showing, and the answer
    // arrives through `finished`.
    box->open();
}

// Rewrites every changing part from the controller, whichever value changed. It can run at any
// time and any number of times, so a new piece of state needs only to emit `changed` and be read
// here.
void ProfileView::showState()
{
    const std::optional<QString> username = m_controller->username();
    m_headerName->setText(ProfileText::headerName(username));
    // A real name is bold and in full ink; the text standing in for a missing one is regular and
    // faded. Both have to be set on each run, as a username can come or go while the sheet is
    // open.
    m_headerName->setFont(BrandFonts::archivo(16, username ? QFont::Bold : QFont::Normal));
    QPalette namePalette = m_headerName->palette();
    namePalette.setColor(QPalette::WindowText,
                         username ? BrandColor::ink() : BrandColor::withOpacity(BrandColor::muted(), 0.5));
    m_headerName->setPalette(namePalette);
    const std::optional<QString> email = m_controller->email();
    // Without an address the header line disappears, while the email card further down says "Not
    // signed in" instead.
    m_headerEmail->setFullText(email.value_or(QString()));
    m_headerEmail->setVisible(email.has_value());

    m_usernameValue->setText(ProfileText::usernameValue(username));
    QPalette valuePalette = m_usernameValue->palette();
    valuePalette.setColor(QPalette::WindowText,
                          username ? BrandColor::ink() : BrandColor::withOpacity(BrandColor::muted(), 0.4));
    m_usernameValue->setPalette(valuePalette);
    m_usernameButton->setText(ProfileText::usernameAction(username));
    // Matches the check in `chooseUsername`: a username can be chosen only for a signed-in user.
    m_usernameButton->setEnabled(m_controller->userId().has_value());

    const QString phone = m_controller->phoneNumber();
    // `setText` moves the cursor to the end. When the user types in the middle of a number, the
    // controller already holds the same text, so skipping the call leaves the cursor where it was.
    // The texts differ when a stored number is loaded, for example after a change of user.
    if (m_phoneField->text() != phone)
        m_phoneField->setText(phone);
    m_phoneField->setEnabled(m_controller->userId().has_value());
    // Follows the typed text, not the stored number: "Save" appears with the first character and
    // disappears when the field is emptied.
    m_phoneSave->setVisible(ProfileText::offersSave(phone));
    m_phoneSaved->setVisible(m_controller->phoneSaved());

    m_emailValue->setFullText(ProfileText::emailValue(email));
    m_signInKind->setText(ProfileText::signInKind(m_controller->appleMode()));

    const bool deleting = m_controller->deleting();
    // The progress row and the delete button take turns, so a second deletion can't be started
    // from the button while one is running.
    m_deletingRow->setVisible(deleting);
    m_delete->setVisible(!deleting);
    const std::optional<QString> error = m_controller->deleteError();
    // A new attempt clears the controller's error first, so an old message disappears as soon as
    // the deletion starts again.
    m_deleteError->setText(error.value_or(QString()));
    m_deleteError->setVisible(error.has_value());
}

LVSheetFrame *ProfileView::present(QWidget *parent, Services services)
{
    auto *content = new ProfileView(std::move(services));
    // The page brings its own "Done" button, so the sheet is told that the content holds the
    // control for closing.
    LVSheetFrame *sheet = LVSheetFrame::present(parent, content, ProfileText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("profileFrame"));
    // Serves both "Done" and a finished deletion, since each of them emits `closeRequested`.
    connect(content, &ProfileView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}
