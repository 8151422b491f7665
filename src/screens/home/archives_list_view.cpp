#include "screens/home/archives_list_view.h"

#include "kit/brand_button.h"
#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/card_frame.h"
#include "kit/fill_button.h"
#include "kit/keyed_row_list.h"
#include "kit/lv_sheet_frame.h"
#include "kit/page_text.h"
#include "kit/symbols.h"
#include "screens/home/archives_list_text.h"
#include "screens/home/drive_settings_text.h"
#include "screens/home/home_sheet_page.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An archive row of the "Archives" sheet: the archive's symbol, its name,
// festival and event count, its role badge and a chevron, on a white rounded
// face. A push button, so it takes the focus and answers Return.
class ArchivesListRow : public QPushButton {
public:
    explicit ArchivesListRow(QWidget *parent = nullptr)
        : QPushButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setAutoDefault(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setLines(const ArchivesListText::RowLines &lines)
    {
        if (lines == m_lines)
            return;
        m_lines = lines;
        setText(lines.name); // the accessible name
        setAccessibleDescription(lines.badge + QStringLiteral(", ") + lines.eventCount);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const int height = std::max({textHeight(), symbolSide, badgeSize().height()});
        return {280, height + 2 * padding};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = rect();
        QPainterPath face;
        face.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.fillPath(face, BrandColor::card());
        painter.strokePath(face, QPen(BrandColor::hairline(), 1));
        if (isDown() || underMouse())
            painter.fillPath(face, BrandColor::withOpacity(BrandColor::ink(), isDown() ? 0.08 : 0.04));
        if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange))
            painter.strokePath(face, QPen(BrandColor::withOpacity(BrandColor::brandGold(), 0.9), 2));

        const QRectF content = area.adjusted(padding, padding, -padding, -padding);
        const qreal middle = content.center().y();
        paintSymbol(painter, m_lines.symbol,
                    QRectF(content.left(), middle - symbolSide / 2.0, symbolSide, symbolSide), BrandColor::brandBlue());
        paintSymbol(painter, QStringLiteral("chevron.right"),
                    QRectF(content.right() - chevronSide, middle - chevronSide / 2.0, chevronSide, chevronSide),
                    BrandColor::withOpacity(BrandColor::muted(), 0.4));

        const QSize badge = badgeSize();
        const QRectF badgeBox(content.right() - chevronSide - gap - badge.width(), middle - badge.height() / 2.0,
                              badge.width(), badge.height());
        QPainterPath capsule;
        capsule.addRoundedRect(badgeBox, badgeBox.height() / 2, badgeBox.height() / 2);
        const QColor tone = m_lines.owner ? BrandColor::systemYellow() : BrandColor::systemGreen();
        painter.fillPath(capsule, BrandColor::withOpacity(tone, 0.3));
        painter.setFont(badgeFont());
        painter.setPen(m_lines.owner ? BrandColor::brandBlue() : BrandColor::systemGreen());
        painter.drawText(badgeBox, Qt::AlignCenter, m_lines.badge);

        const qreal left = content.left() + symbolSide + gap;
        const qreal width = badgeBox.left() - gap - left;
        const auto line = [&](qreal top, const QString &text, const QFont &font, const QColor &color) {
            const QFontMetricsF metrics(font);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QRectF(left, top, width, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             metrics.elidedText(text, Qt::ElideRight, width));
            return top + metrics.height() + lineSpacing;
        };
        qreal top = middle - textHeight() / 2.0;
        top = line(top, m_lines.name, nameFont(), BrandColor::ink());
        if (m_lines.festival)
            top = line(top, *m_lines.festival, BrandFonts::caption(), BrandColor::withOpacity(BrandColor::muted(), 0.7));
        line(top, m_lines.eventCount, countFont(), BrandColor::withOpacity(BrandColor::muted(), 0.5));
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (!pressOnReturn(*this, event))
            QPushButton::keyPressEvent(event);
    }

private:
    static QFont nameFont() { return BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold); }
    static QFont countFont() { return BrandFonts::archivo(10); }
    static QFont badgeFont() { return BrandFonts::archivo(10, QFont::Bold); }

    int textHeight() const
    {
        int height = QFontMetrics(nameFont()).height() + lineSpacing + QFontMetrics(countFont()).height();
        if (m_lines.festival)
            height += QFontMetrics(BrandFonts::caption()).height() + lineSpacing;
        return height;
    }
    QSize badgeSize() const
    {
        const QFontMetrics metrics(badgeFont());
        return {metrics.horizontalAdvance(m_lines.badge) + 16, metrics.height() + 8};
    }

    static constexpr int padding = 12;
    static constexpr int gap = 12;
    static constexpr int symbolSide = 24;
    static constexpr int chevronSide = 10;
    static constexpr int lineSpacing = 3;

    ArchivesListText::RowLines m_lines;
};

QVBoxLayout *archivesListCardColumn(CardFrame *card, int spacing)
{
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(spacing);
    return column;
}

} // namespace

ArchivesListView::ArchivesListView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_sheets(std::move(services.sheets))
    , m_controller(new ArchivesListController({services.auth, services.archives}, this))
{
    setObjectName(QStringLiteral("archivesListView"));
    const HomeSheetPage page = buildHomeSheetPage(this, ArchivesListText::title, QStringLiteral("archivesList"));
    connect(page.done, &QPushButton::clicked, this, &ArchivesListView::closeRequested);
    page.column->addWidget(m_ownedCard = buildSection(true));
    page.column->addWidget(m_joinedCard = buildSection(false));
    page.column->addWidget(m_emptyCard = buildEmptyCard());
    page.column->addWidget(buildEntryButtons());
    page.column->addStretch();
    connect(m_controller, &ArchivesListController::changed, this, &ArchivesListView::showState);
    showState();
}

QWidget *ArchivesListView::buildSection(bool owned)
{
    auto *card = new CardFrame(16);
    card->setObjectName(owned ? QStringLiteral("archivesListOwned") : QStringLiteral("archivesListJoined"));
    QVBoxLayout *column = archivesListCardColumn(card, 12);
    column->addWidget(symbolText(owned ? QStringLiteral("folder.fill") : QStringLiteral("person.2.fill"),
                                 owned ? DriveSettingsText::myArchives : DriveSettingsText::joinedArchives,
                                 BrandFonts::headline(), BrandColor::ink()));
    auto *rows = new KeyedRowList(
        {
            .create =
                [this, owned](const QString &id) {
                    auto *row = new ArchivesListRow;
                    connect(row, &QPushButton::clicked, m_controller,
                            [this, owned, id] { m_controller->choose(owned, id); });
                    return row;
                },
            .update =
                [this, owned](QWidget *row, const QString &id) {
                    row->setObjectName(QStringLiteral("archivesListRow_") + id);
                    const ArchivesListController::Section &section = owned ? m_ownedSection : m_joinedSection;
                    static_cast<ArchivesListRow *>(row)->setLines(ArchivesListText::rowLines(section.archives.value(id)));
                },
        },
        12);
    column->addWidget(rows);
    (owned ? m_ownedRows : m_joinedRows) = rows;
    return card;
}

QWidget *ArchivesListView::buildEmptyCard()
{
    auto *card = new CardFrame(16);
    card->setObjectName(QStringLiteral("archivesListEmpty"));
    QVBoxLayout *column = archivesListCardColumn(card, 16);
    column->addWidget(new SymbolView(QStringLiteral("archivebox"), 50,
                                     BrandColor::withOpacity(BrandColor::muted(), 0.4)),
                      0, Qt::AlignHCenter);
    QLabel *title = pageText(ArchivesListText::noArchivesTitle, BrandFonts::archivo(17, QFont::Bold), BrandColor::ink());
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addWidget(wrappedPageText(ArchivesListText::noArchivesDetail, BrandFonts::caption(),
                                      BrandColor::withOpacity(BrandColor::muted(), 0.7), Qt::AlignHCenter));
    return card;
}

QWidget *ArchivesListView::buildEntryButtons()
{
    auto *buttons = new QWidget;
    auto *column = new QVBoxLayout(buttons);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto entry = [&](HomeSheet sheet, const QString &symbol, const QString &text, const QString &name,
                           const QColor &fill, const QColor &label) {
        auto *button = new FillButton(text);
        button->setObjectName(name);
        button->setColors(fill, label);
        button->setCornerRadius(12);
        button->setLeadingSymbol(symbol);
        button->setFont(BrandFonts::archivo(14, QFont::Medium));
        connect(button, &QPushButton::clicked, this, [this, sheet] { openSheet(sheet); });
        column->addWidget(button);
        return button;
    };
    m_create = entry(HomeSheet::CreateArchive, QStringLiteral("plus.circle.fill"), DriveSettingsText::createArchive,
                     QStringLiteral("archivesListCreate"), BrandColor::card(), BrandColor::brandBlue());
    m_signInHint = wrappedPageText(ArchivesListText::signInToCreate, BrandFonts::caption(),
                                   BrandColor::withOpacity(BrandColor::muted(), 0.6), Qt::AlignHCenter);
    m_signInHint->setObjectName(QStringLiteral("archivesListSignInHint"));
    column->addWidget(m_signInHint);
    FillButton *join = entry(HomeSheet::JoinArchive, QStringLiteral("ticket.fill"), DriveSettingsText::joinArchive,
                             QStringLiteral("archivesListJoin"), BrandColor::withOpacity(BrandColor::ink(), 0.2),
                             BrandColor::ink());
    join->setVisible(m_sheets.contains(HomeSheet::JoinArchive));
    return buttons;
}

void ArchivesListView::showState()
{
    m_ownedSection = m_controller->owned();
    m_joinedSection = m_controller->joined();
    m_ownedRows->setIds(m_ownedSection.rowIds);
    m_joinedRows->setIds(m_joinedSection.rowIds);
    const ArchivesListText::Parts parts =
        ArchivesListText::parts(m_ownedSection.rowIds.size(), m_joinedSection.rowIds.size());
    m_ownedCard->setVisible(parts.owned);
    m_joinedCard->setVisible(parts.joined);
    m_emptyCard->setVisible(parts.empty);
    const ArchivesListText::CreateEntry create =
        ArchivesListText::createEntry(m_controller->isSignedIn(), m_sheets.contains(HomeSheet::CreateArchive));
    m_create->setVisible(create == ArchivesListText::CreateEntry::button);
    m_signInHint->setVisible(create == ArchivesListText::CreateEntry::signInHint);
}

void ArchivesListView::openSheet(HomeSheet sheet)
{
    const auto factory = m_sheets.find(sheet);
    if (factory != m_sheets.end())
        factory->second(this, {.sheet = sheet});
}

LVSheetFrame *ArchivesListView::present(QWidget *parent, Services services)
{
    auto *content = new ArchivesListView(std::move(services));
    LVSheetFrame *sheet =
        LVSheetFrame::present(parent, content, ArchivesListText::title, LVSheetFrame::CloseControl::content);
    sheet->setObjectName(QStringLiteral("archivesListFrame"));
    connect(content, &ArchivesListView::closeRequested, sheet, &QDialog::accept);
    return sheet;
}
