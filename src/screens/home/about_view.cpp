/*
 * Assembles the About sheet from an identity card, one link card for each entry of
 * AboutText::cards and a closing note. The settings are read during construction and not kept. A
 * press on a row travels from the button's clicked signal through a lambda in linkCard to the
 * view's leaving signal, while the Done button raises closeRequested. The view does not know its
 * sheet; present joins the two by connecting closeRequested to the dialog's accept.
 */
#include "screens/home/about_view.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/loomvale_mark.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "platform/app_config.h"
#include "screens/home/about_text.h"
#include "screens/home/home_sheet_page.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// One link row: the row's symbol in a 24-point column, its title and a
// chevron at the far end. It stays a push button, so it takes the focus in
// tab order and answers Return and Space; its text is its accessible name.
class AboutLinkRow : public QPushButton {
public:
    explicit AboutLinkRow(const AboutLink &link, QWidget *parent = nullptr)
        : QPushButton(link.title, parent)
        , m_symbol(link.symbol)
    {
        setObjectName(link.name);
        setFont(BrandFonts::subheadline());
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // press a row that does not have the focus.
        setAutoDefault(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The fixed parts add 24 + 12 + 12 + 10 = 58 to the title's width, so a title 80 wide and 15
    // tall gives 138 by 36, the 16-high symbol setting the height. The sums must match the
    // positions used in paintEvent.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {symbolColumn + spacing + metrics.horizontalAdvance(text()) + spacing + chevronSide,
                std::max(metrics.height(), symbolSide) + 2 * verticalPadding};
    }
    // Keeps the layout from squeezing the row below its full title, which paintEvent draws without
    // eliding.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Paints the whole row without calling the base class, so pressed, hover and focus looks exist
    // only because they are drawn here. WA_Hover, set in the constructor, brings the repaint when
    // the pointer enters or leaves.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        if (isDown() || underMouse()) {
            QPainterPath shade;
            shade.addRoundedRect(area, 6, 6);
            painter.fillPath(shade, BrandColor::withOpacity(BrandColor::ink(), isDown() ? 0.08 : 0.04));
        }
        // Keyboard focus shows as a soft ring; a mouse click does not draw it.
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            QPainterPath ring;
            // The path is inset by 1 because half of the 2-wide pen falls outside it; without the
            // inset the widget's edge would clip the ring.
            ring.addRoundedRect(area.adjusted(1, 1, -1, -1), 6, 6);
            painter.strokePath(ring, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));
        }
        const qreal middle = area.center().y();
        // Centres the 16-wide symbol in its 24-wide column, leaving 4 on each side, so titles line
        // up from row to row.
        paintSymbol(painter, m_symbol,
                    QRectF((symbolColumn - symbolSide) / 2.0, middle - symbolSide / 2.0, symbolSide, symbolSide),
                    BrandColor::withOpacity(BrandColor::muted(), 0.7));
        const qreal chevronLeft = area.right() - chevronSide;
        paintSymbol(painter, QStringLiteral("chevron.right"),
                    QRectF(chevronLeft, middle - chevronSide / 2.0, chevronSide, chevronSide),
                    BrandColor::withOpacity(BrandColor::muted(), 0.3));
        painter.setFont(font());
        painter.setPen(BrandColor::ink());
        const qreal textLeft = symbolColumn + spacing;
        // In a row 300 wide the chevron starts at 290 and the title at 36, which leaves the title
        // 290 - 12 - 36 = 242.
        painter.drawText(QRectF(textLeft, area.top(), chevronLeft - spacing - textLeft, area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys that pressOnReturn does not take go to the base class, which is what keeps Space
        // working.
        if (!pressOnReturn(*this, event))
            QPushButton::keyPressEvent(event);
    }

private:
    static constexpr int symbolSide = 16;
    static constexpr int symbolColumn = 24;
    static constexpr int spacing = 12;
    static constexpr int chevronSide = 10;
    static constexpr int verticalPadding = 10;

    QString m_symbol;
};

QWidget *aboutDivider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain child widget does not paint its background by itself; without this the palette
    // colour below would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, BrandColor::withOpacity(BrandColor::ink(), 0.15));
    line->setPalette(palette);
    return line;
}

// A card of the sheet: its header with its symbol, then its rows with a
// divider between each two. Pressing a row hands its link on; a row without
// an address (a missing or unusable setting of the build) does nothing.
CardFrame *linkCard(const AboutCard &card, AboutView *view)
{
    // Made without a parent: the layout that receives the card adopts it, just as the card's own
    // column adopts the header, dividers and rows.
    auto *frame = new CardFrame(16);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    SymbolLabel *header = symbolText(card.symbol, card.title, BrandFonts::headline(), BrandColor::ink());
    header->setContentsMargins(0, 0, 0, 4);
    column->addWidget(header);
    for (qsizetype i = 0; i < card.links.size(); ++i) {
        if (i > 0)
            column->addWidget(aboutDivider());
        const AboutLink &link = card.links.at(i);
        auto *row = new AboutLinkRow(link);
        // The link is captured by value because the list it comes from is a temporary in the
        // constructor's loop, gone long before a press. Naming the view as context ends the
        // connection when the view is destroyed.
        QObject::connect(row, &QPushButton::clicked, view, [view, link] {
            if (!link.url.isEmpty())
                Q_EMIT view->leaving(link.title, link.url);
        });
        column->addWidget(row);
    }
    return frame;
}

} // namespace

AboutView::AboutView(const AppConfig &config, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutView"));
    // Has to come first, as it supplies both the Done button and the column that everything below
    // is added to.
    const HomeSheetPage page = buildHomeSheetPage(this, AboutText::title, QStringLiteral("about"));
    connect(page.done, &QPushButton::clicked, this, &AboutView::closeRequested);
    QVBoxLayout *column = page.column;
    // Centring keeps this card at its own preferred width, whereas the link cards below are added
    // without an alignment and fill the column.
    column->addWidget(buildIdentityCard(config), 0, Qt::AlignHCenter);
    for (const AboutCard &card : AboutText::cards(config.siteUrl, config.contactEmail))
        column->addWidget(linkCard(card, this));
    QLabel *note = wrappedPageText(AboutText::closingNote, BrandFonts::archivo(10),
                                   BrandColor::withOpacity(BrandColor::muted(), 0.4), Qt::AlignHCenter | Qt::AlignTop);
    note->setObjectName(QStringLiteral("aboutClosingNote"));
    note->setContentsMargins(16, 0, 16, 0);
    column->addWidget(note);
    column->addSpacing(40);
    // Takes up spare height in a tall sheet, so the cards stay together at the top instead of
    // spreading out.
    column->addStretch();
}

QWidget *AboutView::buildIdentityCard(const AppConfig &config)
{
    auto *card = new CardFrame(16);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 26, 16, 16);
    column->setSpacing(8);
    auto *mark = new LoomvaleMark(44);
    mark->setObjectName(QStringLiteral("aboutMark"));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    QLabel *name = pageText(AboutText::appName, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    QLabel *version = pageText(config.versionLine(), BrandFonts::caption(),
                               BrandColor::withOpacity(BrandColor::muted(), 0.5));
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignHCenter);
    column->addWidget(version);
    return card;
}

// Creates the view without a parent and hands it to the frame. Only closeRequested is connected to
// the dialog here; leaving is for the host to connect, and emitting it does not close the sheet.
LVSheetFrame *AboutView::present(QWidget *parent, const AppConfig &config)
{
    auto *content = new AboutView(config);
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, AboutText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("aboutFrame"));
    connect(content, &AboutView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}
