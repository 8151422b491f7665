// Gallery pages of the brand UI kit, with fixed sample data.
#include "gallery_registry.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/bulk_bar.h"
#include "kit/card_frame.h"
#include "kit/loomvale_mark.h"
#include "kit/lv_sheet_frame.h"
#include "kit/select_buttons.h"
#include "kit/text_share_sheet.h"
#include "kit/year_grouped_list.h"
#include "platform/ui_application.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

// Builds the sample pages of the brand kit from fixed data, one constant for each page. Every
// constant hands GalleryPage an id, a size and a lambda, and the widgets are made inside the
// lambda because the constants are initialised statically, when no QApplication need exist yet.
// Pages on cream pass a filled layout to paperPage(), and their text goes through label() and
// caption(). The year list pages draw on sampleRows(), whose running ids the open list selects by
// number, so changing the years or the rows per year moves that selection.
QLabel *label(const QString &text, const QFont &font, const QColor &color)
{
    auto *l = new QLabel(text);
    // QLabel guesses the format by default, so sample text that looked like markup would be
    // rendered as rich text instead of being shown letter for letter.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    return l;
}

QLabel *caption(const QString &text)
{
    return label(text, BrandFonts::spaceMono(11), BrandColor::muted());
}

// A cream page with 24 points of margin around its content.
QWidget *paperPage(QLayout *layout, const QColor &background = BrandColor::paper())
{
    auto *page = new QWidget;
    // A plain child widget shows its parent's background unless it fills its own, so the Window
    // colour set below would have no effect once the page sits inside another widget.
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, background);
    page->setPalette(p);
    layout->setContentsMargins(24, 24, 24, 24);
    // setLayout() gives the layout to the page and makes the page the parent of the widgets
    // already in it, which is why callers can fill a layout before any page exists.
    page->setLayout(layout);
    return page;
}

class Swatches : public QWidget {
public:
    // Room for two rows of five: the width is 552, and the height is the second row's offset of
    // 150, a box of 84 and 38 for the two lines of text below it, 272 in all. It has to follow the
    // numbers in paintEvent().
    QSize sizeHint() const override { return {5 * 104 + 4 * 8, 150 + 84 + 38}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        struct Swatch {
            const char *name;
            const char *hex;
        };
        // The names are captions only, and the fills come from the hex strings here, not from the
        // BrandColor functions, so a colour changed there must be changed here too. An eleventh
        // entry would start a third row at y = 300, below the height sizeHint() asks for.
        static const Swatch swatches[] = {
            {"paper", "F7F3EA"}, {"card", "FFFFFF"}, {"muted", "8A7E86"}, {"ink", "0C0E1F"},
            {"night", "14161F"}, {"brandRed", "9E2E3E"}, {"brandBlue", "2E6CB8"}, {"brandGreen", "43A65B"},
            {"brandGold", "F1C43E"}, {"hairline", "E6E0D3"},
        };
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int columns = 5;
        const qreal cell = 104, gap = 8;
        int i = 0;
        for (const Swatch &swatch : swatches) {
            // The remainder picks the column and the quotient the row. Index 7 lands in column 2
            // of row 1, so its box starts at (224, 150) and is 104 by 84; its captions have their
            // baselines at 252 and 267.
            const QRectF box((i % columns) * (cell + gap), (i / columns) * (cell + 46), cell, cell - 20);
            QPainterPath shape;
            shape.addRoundedRect(box, 10, 10);
            painter.fillPath(shape, BrandColor::fromHex(QString::fromLatin1(swatch.hex)));
            // The outline keeps the edge visible on swatches that are about as pale as the page
            // behind them.
            painter.strokePath(shape, QPen(BrandColor::hairline(), 1));
            painter.setPen(BrandColor::ink());
            painter.setFont(BrandFonts::archivo(12, QFont::DemiBold));
            painter.drawText(QPointF(box.left() + 2, box.bottom() + 18), QString::fromLatin1(swatch.name));
            painter.setPen(BrandColor::muted());
            painter.setFont(BrandFonts::spaceMono(10));
            painter.drawText(QPointF(box.left() + 2, box.bottom() + 33), QString::fromLatin1(swatch.hex));
            ++i;
        }
    }
};

const GalleryPage palette("kit/palette", {}, [] {
    auto *column = new QVBoxLayout;
    column->addWidget(new Swatches);
    return paperPage(column);
});

// Qt's own controls in the program's light appearance, which the gallery
// applies over a dark desktop palette: fields, a slider, a check box, a
// list and a scroll area with its slim scroll bar.
const GalleryPage lightControls("kit/light-appearance", QSize(520, 360), [] {
    // Not made with paperPage(), which would set a Window colour of its own; here the background
    // stays the one the applied appearance gives.
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    auto *field = new QLineEdit;
    field->setPlaceholderText(QStringLiteral("Jane Doe"));
    column->addWidget(field);
    auto *disabled = new QLineEdit(QStringLiteral("Can't be changed"));
    disabled->setEnabled(false);
    column->addWidget(disabled);
    auto *slider = new QSlider(Qt::Horizontal);
    slider->setRange(90, 340);
    slider->setValue(150);
    column->addWidget(slider);
    column->addWidget(new QCheckBox(QStringLiteral("Skip already-uploaded items")));
    auto *list = new QListWidget;
    // Twenty rows need more height than a page of 360 has left under the other controls, so the
    // list has to scroll.
    for (int i = 1; i <= 20; ++i)
        list->addItem(QStringLiteral("Night %1").arg(i));
    // Rows count from 0 and the labels from 1, so the selected entry is "Night 2".
    list->setCurrentRow(1);
    column->addWidget(list, 1);
    return page;
});

const GalleryPage buttons("kit/buttons", {}, [] {
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    struct Row {
        const char *name;
        BrandButton::Style style;
        const char *text;
        const char *symbol;
    };
    const Row rows[] = {
        {"primary", BrandButton::Style::Primary, "Upload 3 Items", ""},
        {"secondary", BrandButton::Style::Secondary, "Open System Settings", ""},
        {"link", BrandButton::Style::Link, "Set up drives in Settings", "gearshape"},
        {"capsule", BrandButton::Style::Capsule, "Stop search", "xmark"},
        {"dashed add", BrandButton::Style::DashedAdd, "Add a folder or drive", "plus.circle.fill"},
    };
    grid->addWidget(caption(QStringLiteral("style")), 0, 0);
    grid->addWidget(caption(QStringLiteral("normal")), 0, 1);
    grid->addWidget(caption(QStringLiteral("pressed")), 0, 2);
    // Row 0 holds the column headings. The five styles fill rows 1 to 5, which leaves r at 6 for
    // the select buttons and 7 for the bulk bar, so a new style pushes those two down by itself.
    int r = 1;
    for (const Row &row : rows) {
        grid->addWidget(caption(QString::fromLatin1(row.name)), r, 0, Qt::AlignVCenter);
        auto *normal = new BrandButton(row.style, QString::fromUtf8(row.text));
        normal->setSymbol(QString::fromLatin1(row.symbol));
        // Without an alignment the button would be stretched to the width of its column, and the
        // normal and pressed samples would no longer show its natural size.
        grid->addWidget(normal, r, 1, Qt::AlignLeft | Qt::AlignVCenter);
        auto *pressed = new BrandButton(row.style, QString::fromUtf8(row.text));
        pressed->setSymbol(QString::fromLatin1(row.symbol));
        // setDown() gives the held look without a mouse and emits no pressed or clicked signal, so
        // the picture doesn't depend on input.
        pressed->setDown(true);
        grid->addWidget(pressed, r, 2, Qt::AlignLeft | Qt::AlignVCenter);
        ++r;
    }
    grid->addWidget(caption(QStringLiteral("select")), r, 0, Qt::AlignVCenter);
    auto *select = new SelectButtons;
    select->setCount(12);
    grid->addWidget(select, r, 1, 1, 2, Qt::AlignLeft);
    ++r;
    grid->addWidget(caption(QStringLiteral("bulk bar")), r, 0, Qt::AlignTop | Qt::AlignLeft);
    auto *bulk = new BulkBar(QStringLiteral("Select all 8 races"));
    bulk->setMinimumWidth(420);
    grid->addWidget(bulk, r, 1, 1, 2);
    return paperPage(grid);
});

const GalleryPage marks("kit/mark", {}, [] {
    auto *row = new QHBoxLayout;
    row->setSpacing(28);
    for (qreal size : {28.0, 34.0, 64.0, 120.0})
        row->addWidget(new LoomvaleMark(size), 0, Qt::AlignVCenter);
    auto *dark = new QWidget;
    // This panel is a child of the cream page and must fill itself, or the mark meant for a dark
    // ground would be drawn on cream.
    dark->setAutoFillBackground(true);
    QPalette p = dark->palette();
    p.setColor(QPalette::Window, BrandColor::night());
    dark->setPalette(p);
    auto *darkRow = new QHBoxLayout(dark);
    darkRow->setContentsMargins(20, 20, 20, 20);
    darkRow->addWidget(new LoomvaleMark(120, true));
    row->addWidget(dark);
    return paperPage(row);
});

const GalleryPage type("kit/type", {}, [] {
    auto *column = new QVBoxLayout;
    column->setSpacing(10);
    column->addWidget(label(QStringLiteral("Archivo 22 bold — Loomvale"), BrandFonts::archivo(22, QFont::Bold), BrandColor::ink()));
    column->addWidget(label(QStringLiteral("Archivo 14 semibold — Upload 3 Items"), BrandFonts::archivo(14, QFont::DemiBold), BrandColor::ink()));
    column->addWidget(label(QStringLiteral("Archivo 13 — The photos you took at the show"), BrandFonts::body(), BrandColor::ink()));
    column->addWidget(label(QStringLiteral("Space Mono 12 — 1,284 photos · 37 videos"), BrandFonts::spaceMono(12), BrandColor::muted()));
    column->addSpacing(8);
    column->addWidget(caption(QStringLiteral("names from every script the bundled fonts cover")));
    // These are UTF-8 bytes, so they are read with fromUtf8() below; fromLatin1() would turn each
    // accented, Greek or Cyrillic letter into several wrong ones. Every name is set in both
    // families, so their coverage can be compared on the same text.
    const char *names[] = {
        "Łódź, Klub Wytwórnia — Zażółć gęślą jaźń",
        "Brno, Sono Centrum — Příliš žluťoučký kůň",
        "Αθήνα, Κύτταρο — Ζαφείρι δέξου πάγκαλο",
        "Москва, Клуб «Союз» — Съешь же ещё этих булок",
        "Hà Nội, Nhà hát Lớn — Tiếng Việt có dấu",
    };
    for (const char *name : names) {
        column->addWidget(label(QString::fromUtf8(name), BrandFonts::archivo(15, QFont::DemiBold), BrandColor::ink()));
        column->addWidget(label(QString::fromUtf8(name), BrandFonts::spaceMono(12), BrandColor::muted()));
    }
    return paperPage(column);
});

const GalleryPage card("kit/card", QSize(480, 200), [] {
    auto *column = new QVBoxLayout;
    auto *frame = new CardFrame(14);
    auto *inside = new QVBoxLayout(frame);
    inside->setContentsMargins(18, 16, 18, 16);
    inside->setSpacing(6);
    inside->addWidget(label(QStringLiteral("Where to search"), BrandFonts::archivo(15, QFont::Bold), BrandColor::ink()));
    inside->addWidget(caption(QStringLiteral("2 folders · 1 drive")));
    // The stretch takes the spare height, so the link stays at the bottom of the card however tall
    // the page is.
    inside->addStretch();
    inside->addWidget(new BrandButton(BrandButton::Style::Link, QStringLiteral("Add a folder or drive…")), 0, Qt::AlignLeft);
    column->addWidget(frame);
    return paperPage(column);
});

QWidget *sheetContent()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(12);
    column->addWidget(label(QStringLiteral("Contribute to Harbour Lights 2024"), BrandFonts::archivo(22, QFont::Bold), BrandColor::ink()));
    column->addWidget(caption(QStringLiteral("3 events · 212 matches")));
    auto *frame = new CardFrame(14);
    frame->setMinimumHeight(360);
    // With a stretch of 1 the card takes whatever height the sheet has to spare, and the buttons
    // stay at the lower edge. The minimum of 360 keeps it from collapsing, as it has no content.
    column->addWidget(frame, 1);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(new BrandButton(BrandButton::Style::Secondary, QStringLiteral("Cancel")));
    actions->addWidget(new BrandButton(BrandButton::Style::Primary, QStringLiteral("Upload 212 Items")));
    column->addLayout(actions);
    return content;
}

const GalleryPage sheet("kit/sheet_frame", LVSheetFrame::idealSheetSize, [] { return new LVSheetFrame(sheetContent(), QStringLiteral("Sheet")); });

const GalleryPage share("kit/text_share_sheet", {}, [] {
    return new TextShareSheet(
        QStringLiteral("Join me on Loomvale! Use invite code TAVR-HARB-2024 or open loomvale://join?code=TAVR-HARB-2024 "
                       "to add your photos from the Harbour Lights shows to the shared archive."),
        UIApplication::shared());
});

// Fixed sample events: three a year from 2019 to 2025 plus two all-time ones.
QList<YearListRow> sampleRows(int perYear)
{
    // perYear sets the count: 3 gives 21 dated rows and 1 gives seven, each time followed by the
    // two all-time rows. It may be at most 4, since the fourth row of a year already falls in
    // month 12 and a fifth would have no valid date.
    const char *venues[] = {"The Roundhouse, London", "Paradiso, Amsterdam", "Łódź, Klub Wytwórnia",
                            "Brno, Sono Centrum", "Hà Nội, Nhà hát Lớn"};
    const char *months[] = {"Mar", "Jun", "Oct", "Dec"};
    QList<YearListRow> rows;
    int n = 0;
    for (int year = 2019; year <= 2025; ++year) {
        for (int i = 0; i < perYear; ++i, ++n) {
            const QDate day(year, 3 + 3 * i, 7 + i);
            // n runs on across the years and doesn't restart, so ids are unique in the whole list.
            // With three rows a year, 2025 begins after six full years, at event-18, and ends at
            // event-20.
            rows.append({QStringLiteral("event-%1").arg(n), QStringLiteral("Harbour Lights — Night %1").arg(i + 1),
                         QString::fromUtf8(venues[n % 5]),
                         QStringLiteral("%1 %2, %3").arg(QString::fromLatin1(months[i % 4])).arg(day.day()).arg(year),
                         QDateTime(day, QTime(20, 0), QTimeZone("America/New_York")), false});
        }
    }
    // All-time rows carry a null date, so only their text says when they took place. The second
    // one also has an empty venue, to show a row without it.
    rows.append({QStringLiteral("all-time-1"), QStringLiteral("Backstage, any year"), QStringLiteral("Everywhere"),
                 QStringLiteral("All Time"), {}, false});
    rows.append({QStringLiteral("all-time-2"), QStringLiteral("Fan photos"), QString(), QStringLiteral("All Time"), {}, false});
    return rows;
}

QWidget *listPage(YearGroupedList *list)
{
    auto *column = new QVBoxLayout;
    column->addWidget(list);
    return paperPage(column);
}

const GalleryPage flatList("kit/year_list_flat", QSize(560, 500), [] {
    auto *list = new YearGroupedList;
    // One row a year gives nine rows in all; six from index 2 are the years 2021 to 2025 and the
    // first all-time row.
    QList<YearListRow> rows = sampleRows(1).mid(2, 6);
    list->setRows(rows);
    return listPage(list);
});

const GalleryPage closedList("kit/year_list_sections_closed", QSize(560, 420), [] {
    auto *list = new YearGroupedList;
    list->setRows(sampleRows(3));
    return listPage(list);
});

const GalleryPage openList("kit/year_list_sections_open", QSize(560, 760), [] {
    auto *list = new YearGroupedList;
    list->setShowsSelection(true);
    list->setBadge([](const QString &year) { return yearBadge(year == u"2024", year == u"2023"); });
    // The bar is built from the ids the list passes in, and its handlers keep their own copy of
    // them, so both buttons act on exactly the rows counted in the label. The list is the context
    // object, so the handlers are disconnected when it is destroyed.
    list->setAccessory([list](const QString &, const QStringList &ids) {
        auto *bar = new BulkBar(QStringLiteral("Select all %1").arg(ids.size()));
        QObject::connect(bar, &BulkBar::selectAllClicked, list, [list, ids] { list->setSelected(ids, true); });
        QObject::connect(bar, &BulkBar::clearClicked, list, [list, ids] { list->setSelected(ids, false); });
        return bar;
    });
    list->setRows(sampleRows(3));
    list->toggleSection(QStringLiteral("2025"));
    // The first and third rows of 2025, the section opened just above; event-19 between them stays
    // unselected, so both row states are in the picture.
    list->setSelected({QStringLiteral("event-18"), QStringLiteral("event-20")}, true);
    return listPage(list);
});

} // namespace
