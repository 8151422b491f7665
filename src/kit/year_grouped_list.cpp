/*
 * Shows the year model in a tree whose headers open and close, and reports activated entries by
 * id. Clicks and the activation keys meet in activate(), which toggles a header or emits
 * entryActivated. The set of open section ids is kept up to date by the expanded and collapsed
 * signals and outlives model resets, after which it is used to open the sections again. Accessory
 * widgets are built when their section opens, so the accessory function runs only for sections
 * that have been opened.
 */
#include "kit/year_grouped_list.h"

#include "kit/brand_color.h"
#include "kit/year_list_delegate.h"

#include <QKeyEvent>
#include <QScrollBar>

YearGroupedList::YearGroupedList(QWidget *parent)
    : QTreeView(parent)
    , m_model(new YearGroupedModel(this))
    , m_delegate(new YearListDelegate(this))
{
    setObjectName(QStringLiteral("yearGroupedList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    // Uniform heights would let the view measure one row and use its height for all, but an
    // accessory's row is as high as its widget.
    setUniformRowHeights(false);
    setItemsExpandable(true);
    // A click already toggles a header through activate(); expanding on double click as well would
    // toggle it once more.
    setExpandsOnDoubleClick(false);
    // The view's own selection is off; which entries are selected is held in the model's rows.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAnimated(true);
    viewport()->setAutoFillBackground(false);
    QPalette background = palette();
    background.setColor(QPalette::Base, BrandColor::paper());
    background.setColor(QPalette::Window, BrandColor::paper());
    setPalette(background);
    setAutoFillBackground(true);
    // A slim scroll bar without arrows, in the palette, instead of the
    // platform style's, which clashes with the cream page.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #D6CFC0; border-radius: 3px; min-height: 32px; margin: 2px; }"
        "QScrollBar::handle:vertical:hover { background: #8A7E86; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));

    connect(this, &QTreeView::clicked, this, &YearGroupedList::activate);
    connect(this, &QTreeView::expanded, this, &YearGroupedList::onExpanded);
    connect(this, &QTreeView::collapsed, this, &YearGroupedList::onCollapsed);
}

void YearGroupedList::setRows(QList<YearListRow> rows)
{
    // The model may change its rows in place or reset itself. After a reset every section is
    // closed; otherwise reopening finds them open and changes nothing.
    m_model->setRows(std::move(rows));
    restoreOpenSections();
}

void YearGroupedList::setAccessory(AccessoryFunction accessory)
{
    // Stored before the model changes, because reopening the sections runs onExpanded, which calls
    // it.
    m_accessory = std::move(accessory);
    m_model->setHasAccessory(bool(m_accessory));
    restoreOpenSections();
}

void YearGroupedList::setShowsSelection(bool shows)
{
    m_delegate->setShowsSelection(shows);
    viewport()->update();
}

void YearGroupedList::setYearDelegate(YearListDelegate *delegate)
{
    delegate->setParent(this);
    // The new delegate is installed before the old one is deleted, so the view never holds a
    // dangling pointer. Pass a different delegate from the current one, since that is the one
    // deleted here.
    setItemDelegate(delegate);
    delete m_delegate;
    m_delegate = delegate;
}

void YearGroupedList::toggleSection(const QString &sectionId)
{
    const QModelIndex header = m_model->headerIndex(sectionId);
    // An unknown section, or a list without sections, has no header, and the call does nothing.
    if (header.isValid())
        setExpanded(header, !isExpanded(header));
}

void YearGroupedList::keyPressEvent(QKeyEvent *event)
{
    const bool activates = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Space;
    if (activates && currentIndex().isValid()) {
        activate(currentIndex());
        return;
    }
    // Other keys, the arrows among them, keep the tree's usual behaviour.
    QTreeView::keyPressEvent(event);
}

void YearGroupedList::activate(const QModelIndex &index)
{
    switch (YearGroupedModel::kind(index)) {
    case YearGroupedModel::Kind::Header:
        setExpanded(index, !isExpanded(index));
        break;
    case YearGroupedModel::Kind::Entry:
        emit entryActivated(index.data(YearGroupedModel::IdRole).toString());
        break;
    // The slot's widget handles its own input, so activating the row itself does nothing.
    case YearGroupedModel::Kind::Accessory:
        break;
    }
}

// New rows or a new accessory reset the model; the sections the user had open
// open again (a year that is gone just stays in the set).
void YearGroupedList::restoreOpenSections()
{
    // Works on a copy: setExpanded leads to onExpanded, which inserts into m_open, and a set must
    // not change while it is being walked.
    const QSet<QString> open = m_open;
    for (const QString &id : open) {
        const QModelIndex header = m_model->headerIndex(id);
        if (header.isValid())
            setExpanded(header, true);
    }
}

void YearGroupedList::onExpanded(const QModelIndex &index)
{
    const QString id = index.data(YearGroupedModel::IdRole).toString();
    m_open.insert(id);
    const QModelIndex slot = m_model->accessoryIndex(id);
    // The widget is built the first time the section opens and kept when it closes. A model reset
    // drops the view's index widgets, so the next opening builds a new one.
    if (m_accessory && slot.isValid() && !indexWidget(slot)) {
        setIndexWidget(slot, m_accessory(id, m_model->ids(id)));
        // The slot's height comes from the widget, known only now.
        scheduleDelayedItemsLayout();
    }
}

void YearGroupedList::onCollapsed(const QModelIndex &index)
{
    // Runs when a section is collapsed, but not on a model reset, which is why m_open still knows
    // the open sections afterwards.
    m_open.remove(index.data(YearGroupedModel::IdRole).toString());
}
