/*
 * Builds the two buttons side by side and passes their clicks on as the bar's own signals, so
 * callers never handle the buttons. The bar keeps no pointer to them: setSelectTitle() finds its
 * button again by object name.
 */
#include "kit/bulk_bar.h"

#include "kit/brand_button.h"
#include "kit/brand_fonts.h"

#include <QHBoxLayout>

BulkBar::BulkBar(const QString &selectTitle, QWidget *parent)
    : QWidget(parent)
{
    auto *selectAll = new BrandButton(BrandButton::Style::Primary, selectTitle, this);
    auto *clear = new BrandButton(BrandButton::Style::Secondary, tr("Clear"), this);
    selectAll->setObjectName(QStringLiteral("bulkSelectAll"));
    clear->setObjectName(QStringLiteral("bulkClear"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 12);
    row->setSpacing(10);
    for (BrandButton *button : {selectAll, clear}) {
        // The phone's subheadline size, in proportion to the 44-point height.
        button->setFont(BrandFonts::archivo(15, QFont::DemiBold));
        button->setMinimumHeight(44);
        // The width may grow while the height stays at the button's hint, which the minimum above
        // lifts to at least 44.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->addWidget(button, 1);
    }
    connect(selectAll, &QPushButton::clicked, this, &BulkBar::selectAllClicked);
    connect(clear, &QPushButton::clicked, this, &BulkBar::clearClicked);
}

void BulkBar::setSelectTitle(const QString &selectTitle)
{
    // The name must match the one set in the constructor, as the lookup depends on it.
    findChild<BrandButton *>(QStringLiteral("bulkSelectAll"))->setText(selectTitle);
}
