// Gallery pages of the upload screen: signed out, choosing destinations,
// locked to one archive, the trust statement, uploading, done and each way
// an upload can fail, and the credit card on its own.
#include "gallery_registry.h"
#include "gallery_root.h"

#include "account/credit_store.h"
#include "gates/beta_gate.h"
#include "gates/gate_records.h"
#include "kit/brand_color.h"
#include "kit/card_frame.h"
#include "kit/lv_sheet_frame.h"
#include "platform/database_client.h"
#include "platform/http_client.h"
#include "scanning/photo_scanner.h"
#include "screens/upload/credit_profile_card.h"
#include "screens/upload/trust_sheet.h"
#include "screens/upload/upload_completion_panel.h"
#include "screens/upload/upload_footer.h"
#include "screens/upload/upload_form.h"
#include "screens/upload/upload_progress_panel.h"
#include "screens/upload/upload_view.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The root and what the screen takes beside it, alive as long as the page.
struct UploadGallery {
    // Signed out, the gallery stops here with no archives and no photos. The fields with
    // initialisers are already built when this body runs, so the scanner can be filled below.
    explicit UploadGallery(bool signedIn)
        : root(std::make_shared<GalleryRoot>(signedIn))
    {
        if (!signedIn)
            return;
        root->root->archives().setMyArchives({archive("Demo Summer Series", true, std::nullopt)});
        // The order matters to the pages: joinedId(0) is the harbour archive and joinedId(1) the
        // half marathon.
        root->root->archives().setJoinedArchives(
            {archive("Harbour Lights Weekend", false, QStringLiteral("music")),
             archive("Riverside Half Marathon — Finish Line Crew", false, QStringLiteral("sports"))});
        // The matched photos are put in place by hand and no scan is run. The asset is optional,
        // so emplace() has to come before its identifier is set. The identifiers asset-0 to
        // asset-11 are what the upload history of the choosing page refers to.
        QList<MatchedPhoto> items;
        for (int i = 0; i < 12; ++i) {
            MatchedPhoto item;
            item.id = QStringLiteral("photo-%1").arg(i);
            item.asset.emplace();
            item.asset->localIdentifier = QStringLiteral("asset-%1").arg(i);
            item.isSelected = true;
            items.append(item);
        }
        scanner.setMatchedPhotos(items);
    }

    // Static, so that the trust page can make archives without a gallery. The name is read as
    // UTF-8 because one of them contains a long dash.
    static Archive archive(const char *name, bool owner, std::optional<QString> category)
    {
        Archive a = GalleryRoot::archive(QString::fromUtf8(name), 1, owner);
        a.ownerEmail = owner ? QStringLiteral("demo@loomvale.test") : QStringLiteral("olga@harbourlights.test");
        a.category = category;
        return a;
    }

    // value() returns a default archive for an index outside the list, so a signed-out gallery
    // gives that archive's id and does not stop on an assertion.
    QUuid joinedId(int index) const { return root->root->archives().joinedArchives().value(index).id; }

    // Without an argument the destinations are open to choice; an id locks the screen to that
    // archive. The view uses the gate, database and scanner of this object, so it must be passed
    // through keeping().
    UploadView *view(std::optional<QUuid> locked = {})
    {
        LVAppRoot &app = *root->root;
        return new UploadView(UploadScreenServices{app.auth(), app.drive(), app.archives(), app.uploadHistory(),
                                                   app.uploads(), gate, database, root->defaults, SystemClock::instance()},
                              scanner, locked);
    }

    // The order is a chain: database needs http, records needs database, and gate needs records.
    // Destruction runs the other way, so each is gone before what it refers to.
    std::shared_ptr<GalleryRoot> root;
    HttpClient http;
    DatabaseClient database{http, QUrl()};
    GateRecords records{database};
    BetaGate gate{records, {}, QStringLiteral("41"), SystemClock::instance()};
    // Access is granted and the library is empty, so a scan started from the page would read no
    // pictures from this computer.
    PhotoScanner scanner{PhotoScanner::Dependencies{
        .access = [] { return PictureLibrary::Authorization::authorized; },
        .readLibrary = [](std::stop_token) { return QList<LibraryAsset>(); },
    }};
};

// The lambda does nothing when called; its capture holds the gallery. The connection is dropped in
// the base destructor of QObject, after the widget's own destructor has run, so the gallery is
// still there while the widget is taken down. The widget is returned so that a page can end in one
// expression.
QWidget *keeping(std::shared_ptr<UploadGallery> gallery, QWidget *widget)
{
    QObject::connect(widget, &QObject::destroyed, [gallery] {});
    return widget;
}

// Shows the widget and delivers what is queued, so that its layout and its buttons are in place
// before one is clicked. It makes a single pass and does not wait for slower work.
void settle(QWidget *widget)
{
    widget->show();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A panel of the screen as it sits on the page: a white card on paper.
QWidget *onPaper(QWidget *content, int width = 620)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, BrandColor::paper());
    page->setPalette(paper);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    auto *card = new CardFrame(16);
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(16, 16, 16, 16);
    inside->addWidget(content);
    // The default of 620 plus the two margins of 20 makes 660, the width of the pages that use it.
    card->setFixedWidth(width);
    column->addWidget(card, 0, Qt::AlignHCenter);
    // The stretch takes up the spare height, so the card keeps its own height at the top.
    column->addStretch();
    return page;
}

const GalleryPage signedOut("upload/screen-signed-out", QSize(760, 520), [] {
    auto gallery = std::make_shared<UploadGallery>(false);
    return keeping(gallery, gallery->view());
});

// At the sheet's opening size: the start button stays in view in the footer.
const GalleryPage choosing("upload/screen-choosing", LVSheetFrame::idealSheetSize, [] {
    auto gallery = std::make_shared<UploadGallery>(true);
    // Three items already went to the own Drive and to the harbour archive.
    const QString harbour = gallery->joinedId(0).toString(QUuid::WithoutBraces).toUpper();
    QSet<QString> sent;
    // Each item gets one key for each destination, such as "asset-0::personal", and for the
    // archive its identifier followed by the id in capitals. That makes six keys for three items,
    // out of twelve selected.
    for (int i = 0; i < 3; ++i) {
        sent.insert(QStringLiteral("asset-%1::personal").arg(i));
        sent.insert(QStringLiteral("asset-%1::").arg(i) + harbour);
    }
    // The history is filled before the view is made, so the view finds these items as sent from
    // the start.
    gallery->root->root->uploadHistory().setUploadedSet(sent);
    UploadView *view = gallery->view();
    settle(view);
    // The button is found by its object name, which holds the id as toString() writes it, in small
    // letters, while the history keys above use capitals. findChild gives null for an unknown
    // name, so a change to the naming in the view must be made here too.
    view->findChild<QAbstractButton *>(QStringLiteral("destination-") + gallery->joinedId(0).toString(QUuid::WithoutBraces))
        ->click();
    return keeping(gallery, view);
});

// The screen of a 1366×768 laptop: the desktop's top bar, the window filling
// the rest under its title bar, and a sheet over the window at the size its
// frame takes there.
class LaptopScreen : public QWidget {
public:
    static constexpr QSize screen{1366, 768};
    static constexpr int topBar = 32;
    static constexpr int titleBar = 31;
    // The bars take 32 and 31 pixels, so the window starts at 63 and is 705 high.
    static constexpr QRect window{0, topBar + titleBar, 1366, 768 - topBar - titleBar};

    explicit LaptopScreen(LVSheetFrame *sheet)
        : m_sheet(sheet)
    {
        // Qt::Widget takes away any window flags, so the sheet is drawn inside this widget and not
        // as a window of its own. From here on this widget is its parent and deletes it.
        sheet->setParent(this, Qt::Widget);
        // The opening size is worked out for the 1366 by 705 window and not for the whole screen.
        // The sheet is then centred on the window, whose middle lies below that of the screen.
        QRect placed({}, LVSheetFrame::boundsWithin(window.size()).opening);
        placed.moveCenter(window.center());
        sheet->setGeometry(placed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, screen.width(), topBar), QColor(0x1c, 0x1c, 0x1c));
        p.fillRect(QRect(0, topBar, screen.width(), titleBar), QColor(0x30, 0x30, 0x30));
        p.setPen(Qt::white);
        p.drawText(QRect(0, topBar, screen.width(), titleBar), Qt::AlignCenter, QStringLiteral("Loomvale"));
        p.fillRect(window, BrandColor::paper().darker(108));
        p.setPen(BrandColor::hairline().darker(120));
        // The outline lies one pixel outside the sheet. drawRect with a thin pen reaches one pixel
        // past the width and height, so only the left and top edges are moved. On the sheet's own
        // edge the line would be hidden, as children are painted over their parent.
        p.drawRect(m_sheet->geometry().adjusted(-1, -1, 0, 0));
    }

private:
    LVSheetFrame *m_sheet;
};

// On a 1366×768 laptop the sheet stays inside the window, with its footer in view.
const GalleryPage onLaptop("upload/screen-on-a-1366x768-screen", LaptopScreen::screen, [] {
    auto gallery = std::make_shared<UploadGallery>(true);
    auto *sheet = new LVSheetFrame(gallery->view(), UploadView::windowTitle, LVSheetFrame::CloseControl::content);
    // The gallery is tied to the outermost widget, which owns the sheet and, through it, the view.
    return keeping(gallery, new LaptopScreen(sheet));
});

const GalleryPage locked("upload/screen-locked-archive", LVSheetFrame::idealSheetSize, [] {
    auto gallery = std::make_shared<UploadGallery>(true);
    return keeping(gallery, gallery->view(gallery->joinedId(1)));
});

// No gallery is needed, as the sheet takes the archives alone. The second name contains markup, so
// the page shows how the sheet draws such characters.
const GalleryPage trust("upload/screen-trust-sheet", QSize(860, 640), [] {
    return new TrustSheet({UploadGallery::archive("Harbour Lights Weekend", false, std::nullopt),
                           UploadGallery::archive("<b>Riverside</b> Half Marathon", false, std::nullopt)});
});

const GalleryPage uploading("upload/screen-uploading", QSize(660, 360), [] {
    auto *panel = new UploadProgressPanel;
    // Seven of twelve is about 0.583, so the bar agrees with the text.
    panel->display(QStringLiteral("→ Harbour Lights Weekend: Uploading 7 of 12..."), 0.583);
    return onPaper(panel);
});

const GalleryPage done("upload/screen-done", QSize(660, 490), [] {
    auto *panel = new UploadCompletionPanel;
    // The texts are matched to the panel's fields by position, so a new field in the middle would
    // shift them. The sums should stay consistent: 11 of 14 leaves the 3 still waiting.
    panel->display({QStringLiteral("Thank you for contributing to Harbour Lights Weekend"),
                    QStringLiteral("9 photos and 1 video uploaded"), QStringLiteral("1 couldn't be read: cut.heic"),
                    QStringLiteral("2 duplicates skipped"), QStringLiteral("5 files left out as identical"),
                    QStringLiteral("That's 11 of the 14 photos and videos we found on this computer. 3 are still waiting — "
                                   "come back any time, anything you've already uploaded stays marked."),
                    {QStringLiteral("My Drive"), QStringLiteral("Harbour Lights Weekend")},
                    {{QStringLiteral("Open My Drive Folder"), std::nullopt, {}}}});
    panel->setNotes({{QUuid::createUuid(), QStringLiteral("Harbour Lights Weekend"), QStringLiteral("wedding"),
                      QStringLiteral("Thank you for being part of the weekend — every photo helps us remember it.")}});
    return onPaper(panel);
});

// The form after each way an upload ends in failure, with the manager's text
// in the footer under it.
QWidget *failedForm(const QString &failure)
{
    // All failure pages share this model and differ only in the text passed in. The count of 12 is
    // repeated in the skip detail and on the start button, which have to be changed with it.
    auto *form = new UploadForm;
    UploadFormModel model;
    model.selectedCount = 12;
    model.signedInAs = QStringLiteral("Signed in as demo@loomvale.test");
    model.kind = UploadFormModel::DestinationsKind::locked;
    model.destinations = {{QUuid::createUuid(), QStringLiteral("Harbour Lights Weekend"), QStringLiteral("Shared archive"), true}};
    model.skipDetail = QStringLiteral("Will upload 12 new items");
    model.startButton = {QStringLiteral("Upload 12 Items"), true, true};
    model.failure = QStringLiteral("Last upload failed: ") + failure;
    form->display(model);
    auto *footer = new UploadFooter;
    // The footer takes the button and the failure from the same model as the form, so the two
    // cannot disagree.
    footer->display({.closeLabel = QStringLiteral("Cancel"), .start = model.startButton, .failure = model.failure});
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette paper = page->palette();
    paper.setColor(QPalette::Window, BrandColor::paper());
    page->setPalette(paper);
    auto *column = new QVBoxLayout(page);
    // The page has no side margins, so that the footer reaches both edges; the form gets its 20
    // pixels from the inset layout. The stretch between them holds the footer at the bottom.
    column->setContentsMargins(0, 20, 0, 0);
    auto *inset = new QVBoxLayout;
    inset->setContentsMargins(20, 0, 20, 0);
    inset->addWidget(form);
    column->addLayout(inset);
    column->addStretch();
    column->addWidget(footer);
    return page;
}

const GalleryPage failedSignIn("upload/screen-failed-not-signed-in", QSize(660, 760), [] {
    return failedForm(QStringLiteral("Not signed in to Google. Please sign in again."));
});
const GalleryPage failedInvite("upload/screen-failed-invite-read", QSize(660, 760), [] {
    return failedForm(QStringLiteral("\"Harbour Lights Weekend\": Invite code not found. Check the code and try again."));
});
const GalleryPage failedSetUp("upload/screen-failed-not-set-up", QSize(660, 760), [] {
    // The two escapes around the name are Unicode direction isolates. They keep a name written
    // from right to left from changing the order of the words around it, and they have no width of
    // their own.
    return failedForm(QStringLiteral("\"\u2068Harbour Lights Weekend\u2069\" isn't set up for uploads yet. Its owner still needs to "
                                     "finish setting it up."));
});
const GalleryPage failedBarred("upload/screen-failed-barred", QSize(660, 760), [] {
    return failedForm(QStringLiteral("\"Harbour Lights Weekend\" isn't accepting your uploads. Contact the archive owner."));
});
const GalleryPage failedSeats("upload/screen-failed-seats-full", QSize(660, 760), [] {
    return failedForm(QStringLiteral("\"Harbour Lights Weekend\" has reached its 10 contributor seats. Ask the archive "
                                     "owner to request more — your photos aren't going anywhere."));
});
const GalleryPage failedBatch("upload/screen-failed-batch", QSize(660, 760), [] {
    return failedForm(QStringLiteral("\"Harbour Lights Weekend\": This archive is no longer accepting submissions."));
});

const GalleryPage creditProfile("upload/screen-credit-profile-card", QSize(520, 420), [] {
    // The gallery is signed out because the card needs only its database, which has an empty
    // address.
    auto gallery = std::make_shared<UploadGallery>(false);
    auto *card = new CreditProfileCard(gallery->database, SystemClock::instance(), QStringLiteral("uid-demo"),
                                       QStringLiteral("sports"));
    // The fields are filled through the card's own store after the card is made, so the page shows
    // a filled profile without a read from the database.
    card->store().setName(QStringLiteral("Jane Doe"));
    card->store().setIg(QStringLiteral("@janedoe"));
    // The card is 460 wide, which with the margins of 20 gives 500 and fits the page of 520. The
    // gallery is tied to the paper around the card, since the paper is what gets deleted.
    return keeping(gallery, onPaper(card, 460));
});

} // namespace
