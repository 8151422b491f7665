#include "screens/social/person_row_delegate.h"

#include "kit/brand_color.h"
#include "kit/brand_fonts.h"
#include "kit/others_text.h"
#include "kit/symbols.h"
#include "screens/social/person_list_model.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPersonInset = 10;
constexpr int kPersonGap = 12;
constexpr int kPersonAvatar = 28;
constexpr int kPersonRowGap = 4;
constexpr qreal kPersonRadius = 10;
} // namespace

PersonRowDelegate::PersonRowDelegate(QString symbol, QColor symbolColor, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_symbol(std::move(symbol))
    , m_symbolColor(std::move(symbolColor))
    , m_nameFont(BrandFonts::archivo(BrandFonts::subheadline().pixelSize(), QFont::Bold))
    , m_detailFont(BrandFonts::archivo(10))
{
}

QSize PersonRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    const int lines = QFontMetrics(m_nameFont).height() + 2 + QFontMetrics(m_detailFont).height();
    return {0, std::max(kPersonAvatar, lines) + 2 * kPersonInset + kPersonRowGap};
}

void PersonRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect.adjusted(0, 0, 0, -kPersonRowGap);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(row).adjusted(0.5, 0.5, -0.5, -0.5), kPersonRadius, kPersonRadius);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillPath(shape, selected ? BrandColor::withOpacity(BrandColor::brandBlue(), 0.12) : BrandColor::card());
    painter->strokePath(shape, QPen(BrandColor::hairline(), 1));

    QRect inner = row.adjusted(kPersonInset, kPersonInset, -kPersonInset, -kPersonInset);
    const QRect avatar(inner.left(), inner.center().y() - kPersonAvatar / 2 + 1, kPersonAvatar, kPersonAvatar);
    paintSymbol(*painter, m_symbol, avatar, m_symbolColor);
    inner.setLeft(avatar.right() + 1 + kPersonGap);

    const QFontMetrics nameMetrics(m_nameFont);
    const QFontMetrics detailMetrics(m_detailFont);
    const QString detail = index.data(PersonListModel::DetailRole).toString();
    const int linesHeight = nameMetrics.height() + (detail.isEmpty() ? 0 : 2 + detailMetrics.height());
    const int top = inner.center().y() - linesHeight / 2 + 1;
    painter->setFont(m_nameFont);
    painter->setPen(BrandColor::ink());
    painter->drawText(QRect(inner.left(), top, inner.width(), nameMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      elidedIsolatedText(index.data(Qt::DisplayRole).toString(), nameMetrics, inner.width()));
    if (!detail.isEmpty()) {
        painter->setFont(m_detailFont);
        painter->setPen(BrandColor::withOpacity(BrandColor::muted(), 0.5));
        painter->drawText(
            QRect(inner.left(), top + nameMetrics.height() + 2, inner.width(), detailMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            elidedIsolatedText(detail, detailMetrics, inner.width()));
    }
    painter->restore();
}
