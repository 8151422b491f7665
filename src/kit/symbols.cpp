/*
 * Draws named symbols by filling glyph outlines taken from the bundled font. The first lookup
 * loads the font, reads its 'post' table to turn glyph names into glyph indexes, and stores a path
 * for each table row whose glyph is found; later lookups reuse that hash. paintSymbol scales and
 * fills the stored path, and the icon engine, SymbolView and SymbolLabel all draw through it, so a
 * name without an outline is simply not drawn in any of them. The widgets keep a name and a
 * colour, and look the outline up at each paint.
 */
#include "kit/symbols.h"

#include "kit/brand_color.h"
#include "platform/app_fonts.h"

#include <QEvent>
#include <QFontInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QtEndian>

#include <algorithm>

namespace {

// The design's symbol name and the Material glyph that stands for it (a
// ".fill" glyph is the filled form). scripts/fetch_symbols.sh keeps exactly
// the glyphs named here in the bundled font, so add a row there and refresh
// the font together.
struct SymbolGlyph {
    const char16_t *name;
    // Must match the font's own glyph name byte for byte, ".fill" included, or the row gets no
    // outline.
    const char *glyph;
};
// Several names may share one glyph, as "pencil" and "pencil.circle" do. The rows are inserted
// into a hash in this order, so for a repeated name the last row whose glyph is found counts.
constexpr SymbolGlyph symbolTable[] = {
    {u"xmark", "close"},
    {u"checkmark", "check"},
    {u"checkmark.circle.fill", "check_circle.fill"},
    {u"checkmark.square.fill", "check_box.fill"},
    {u"circle", "radio_button_unchecked"},
    // The font has no dashed ring; a course's start and finish circles use the plain one.
    {u"circle.dashed", "radio_button_unchecked"},
    {u"xmark.circle.fill", "cancel.fill"},
    {u"xmark.circle", "cancel"},
    {u"pencil", "edit"},
    {u"pencil.circle", "edit"},
    {u"square", "check_box_outline_blank"},
    {u"chevron.up", "keyboard_arrow_up"},
    {u"chevron.down", "keyboard_arrow_down"},
    {u"chevron.left", "chevron_left"},
    {u"chevron.right", "chevron_right"},
    {u"sidebar.left", "left_panel_close"},
    {u"arrow.left", "arrow_back"},
    {u"arrow.right", "arrow_forward"},
    {u"arrow.up.right", "arrow_outward"},
    {u"arrow.right.circle.fill", "arrow_circle_right.fill"},
    {u"arrow.up.circle.fill", "arrow_circle_up.fill"},
    {u"arrow.down.circle.fill", "arrow_circle_down.fill"},
    {u"arrow.up.right.square", "open_in_new"},
    {u"arrow.up.left.and.arrow.down.right", "open_in_full"},
    {u"square.and.arrow.up", "ios_share"},
    {u"magnifyingglass", "search"},
    {u"exclamationmark.triangle.fill", "warning.fill"},
    {u"questionmark.circle", "help"},
    {u"questionmark.circle.fill", "help.fill"},
    {u"info.circle", "info"},
    {u"plus.circle.fill", "add_circle.fill"},
    {u"pause.circle", "pause_circle"},
    {u"video.fill", "videocam.fill"},
    {u"photo", "image"},
    {u"photo.on.rectangle.angled", "photo_library"},
    {u"folder.fill", "folder.fill"},
    {u"folder.circle.fill", "folder_open.fill"},
    {u"shared.with.you", "folder_shared.fill"},
    {u"externaldrive.fill", "hard_drive.fill"},
    {u"gearshape", "settings"},
    {u"gearshape.fill", "settings.fill"},
    {u"bolt.fill", "bolt.fill"},
    {u"sparkles", "auto_awesome"},
    {u"lock.fill", "lock.fill"},
    {u"cloud", "cloud"},
    {u"cloud.fill", "cloud.fill"},
    {u"checkmark.icloud.fill", "cloud_done.fill"},
    {u"icloud.and.arrow.up", "cloud_upload"},
    {u"icloud.and.arrow.up.fill", "cloud_upload.fill"},
    {u"house.fill", "home.fill"},
    {u"person.circle.fill", "account_circle.fill"},
    {u"person.crop.circle.fill", "account_circle.fill"},
    {u"person.crop.circle.badge.checkmark", "how_to_reg"},
    {u"person.2.fill", "group.fill"},
    {u"person.2.slash", "group_off"},
    {u"person.3.fill", "groups.fill"},
    {u"person.badge.plus", "person_add"},
    {u"person.badge.key.fill", "admin_panel_settings.fill"},
    {u"bell.fill", "notifications.fill"},
    {u"ticket.fill", "confirmation_number.fill"},
    {u"archivebox.fill", "inventory_2.fill"},
    {u"archivebox", "inventory_2"},
    {u"rectangle.portrait.and.arrow.right", "logout"},
    {u"envelope", "mail"},
    {u"envelope.fill", "mail.fill"},
    {u"at", "alternate_email"},
    {u"phone.fill", "call.fill"},
    {u"person.fill", "person.fill"},
    {u"person.crop.circle.badge.xmark", "no_accounts.fill"},
    {u"message.fill", "chat_bubble.fill"},
    {u"bubble.left.and.bubble.right.fill", "forum.fill"},
    {u"ant", "bug_report"},
    {u"doc.plaintext", "description"},
    {u"doc.text.fill", "description.fill"},
    {u"lock.shield", "shield_lock"},
    {u"hand.raised", "front_hand"},
    {u"camera.viewfinder", "center_focus_strong"},
    {u"crown.fill", "crown.fill"},
    {u"person.fill", "person.fill"},
    {u"building.2.fill", "domain"},
    {u"trash", "delete"},
    {u"flag", "flag"},
    {u"calendar.badge.clock", "calendar_clock"},
    {u"mappin.circle.fill", "place.fill"},
    {u"arrow.clockwise", "refresh"},
    {u"exclamationmark.circle", "error"},
    {u"doc.on.doc", "content_copy"},
    {u"video", "videocam"},
    {u"calendar", "calendar_today"},
    {u"calendar.badge.plus", "calendar_add_on"},
    {u"tablecells", "table"},
    {u"doc.badge.plus", "note_add"},
};

// Reads the glyph names of a TrueType 'post' table of version 2, the form the
// bundled font is saved in: a name index per glyph, then the names that are
// not among the 258 standard Macintosh names, as Pascal strings.
QHash<QByteArray, quint32> glyphIndexesByName(const QByteArray &post)
{
    QHash<QByteArray, quint32> indexes;
    constexpr int headerSize = 32;
    constexpr quint16 standardNames = 258;
    // Needs the 32-byte header and the two-byte glyph count after it. A shorter table or another
    // version gives an empty hash, and then no symbol has an outline.
    if (post.size() < headerSize + 2 || qFromBigEndian<quint32>(post.constData()) != 0x00020000)
        return indexes;
    const auto *bytes = reinterpret_cast<const uchar *>(post.constData());
    const quint16 glyphCount = qFromBigEndian<quint16>(bytes + headerSize);
    // The names start after one two-byte index per glyph: with 100 glyphs, at 32 + 2 + 200 = 234.
    qsizetype at = headerSize + 2 + qsizetype(glyphCount) * 2;
    if (at > post.size())
        return indexes;
    QList<QByteArray> customNames;
    // Each name is a length byte followed by that many characters. A length that runs past the end
    // of the table stops the reading, and the names read so far are kept.
    while (at < post.size()) {
        const int length = bytes[at];
        if (at + 1 + length > post.size())
            break;
        customNames.append(post.mid(at + 1, length));
        at += 1 + length;
    }
    for (quint16 glyph = 0; glyph < glyphCount; ++glyph) {
        const quint16 nameIndex = qFromBigEndian<quint16>(bytes + headerSize + 2 + glyph * 2);
        // Indexes below 258 mean standard names and are left out. The others count from 258 into
        // the custom names, so index 260 is customNames[2]; an index beyond the names read is
        // skipped.
        if (nameIndex >= standardNames && nameIndex - standardNames < customNames.size())
            indexes.insert(customNames.at(nameIndex - standardNames), glyph);
    }
    return indexes;
}

// Each table name's outline, read from the bundled font once, in font
// units (y grows downwards from the baseline): the glyph's design square is
// the em, from the baseline up one em.
struct SymbolOutlines {
    QHash<QString, QPainterPath> paths;
    // Stays 1 when the font can't be loaded; there are no paths then, and paintSymbol returns
    // before using it.
    qreal unitsPerEm = 1;
};

const SymbolOutlines &symbolOutlines()
{
    // A function-local static: the lambda runs once, at the first call, and later calls return the
    // same object. The cost of reading the font therefore falls on the first hasSymbol or
    // paintSymbol, and the returned reference stays valid until the program ends.
    static const SymbolOutlines loaded = [] {
        SymbolOutlines outlines;
        QRawFont font;
        font.loadFromData(AppFonts::symbolFontData(), 0, QFont::PreferNoHinting);
        if (!font.isValid())
            return outlines;
        outlines.unitsPerEm = font.unitsPerEm();
        // With the pixel size equal to the units per em, one path unit is one font unit.
        // paintSymbol's scale counts on this, so the two must change together.
        font.setPixelSize(outlines.unitsPerEm);
        const QHash<QByteArray, quint32> byName = glyphIndexesByName(font.fontTable("post"));
        for (const SymbolGlyph &entry : symbolTable) {
            const auto glyph = byName.constFind(QByteArray(entry.glyph));
            // A glyph the font lacks leaves its name out of the hash, which is how hasSymbol comes
            // to answer false for a name that is in the table.
            if (glyph != byName.cend())
                outlines.paths.insert(QString::fromUtf16(entry.name), font.pathForGlyph(*glyph));
        }
        return outlines;
    }();
    return loaded;
}

} // namespace

// Looks in the loaded outlines rather than in symbolTable, so it is false for every name if the
// font failed to load.
bool hasSymbol(QStringView name)
{
    return symbolOutlines().paths.contains(name.toString());
}

void paintSymbol(QPainter &painter, QStringView name, const QRectF &box, const QColor &color)
{
    const SymbolOutlines &outlines = symbolOutlines();
    const auto outline = outlines.paths.constFind(name.toString());
    if (outline == outlines.paths.cend())
        return;
    const qreal side = std::min(box.width(), box.height());
    // Font units to box units: with a box of 40 by 24 and 960 units per em, side is 24 and scale
    // 0.025.
    const qreal scale = side / outlines.unitsPerEm;
    QTransform toBox;
    // The outline rises from its baseline, towards negative y, so its origin goes to the bottom
    // left corner of the centred square. For a 40 by 24 box at the origin that is (20 - 12, 12 +
    // 12) = (8, 24). Translating before scaling keeps this offset in box units.
    toBox.translate(box.center().x() - side / 2, box.center().y() + side / 2);
    toBox.scale(scale, scale);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is mapped here instead of transforming the painter, so whatever transform the
    // caller has set still applies. fillPath uses the colour alone and ignores the painter's pen
    // and brush.
    painter.fillPath(toBox.map(*outline), color);
    painter.restore();
}

namespace {
// Lets QIcon ask for the symbol at whatever size it needs, since it holds the name and colour
// instead of finished pixels.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(const QString &name, const QColor &color)
        : m_name(name)
        , m_color(color)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        // Only the disabled mode looks different; active and selected icons use the plain colour,
        // and the on/off state is ignored.
        const QColor color = mode == QIcon::Disabled ? BrandColor::withOpacity(m_color, 0.5) : m_color;
        paintSymbol(*painter, m_name, rect, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined, so it must be cleared before a symbol that covers
        // only part of it is painted.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon has to be copied; the new engine belongs to the caller.
    QIconEngine *clone() const override { return new SymbolIconEngine(m_name, m_color); }

private:
    QString m_name;
    QColor m_color;
};
} // namespace

QIcon symbolIcon(const QString &name, const QColor &color)
{
    // The QIcon takes ownership of the engine and deletes it.
    return QIcon(new SymbolIconEngine(name, color));
}

SymbolView::SymbolView(const QString &name, int side, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(color)
{
    setFixedSize(side, side);
    // Clicks go to the widget beneath, so a symbol placed on a row or card doesn't block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString &name)
{
    // Setting the same name again costs no repaint.
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void SymbolView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSymbol(painter, m_name, QRectF(rect()), m_color);
}

SymbolLabel::SymbolLabel(QWidget *parent)
    : QLabel(parent)
{
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered as rich text.
    setTextFormat(Qt::PlainText);
}

void SymbolLabel::setSymbol(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    // The indent depends on whether there is a name, so it has to follow each change, also when
    // the name becomes empty.
    updateIndent();
    update();
}

void SymbolLabel::setSymbolColor(const QColor &color)
{
    m_color = color;
    update();
}

qreal SymbolLabel::symbolSide() const
{
    // QFontInfo gives a pixel size even for a font set in points. A 16 pixel font gives 20.8,
    // rounded to a side of 21.
    return std::round(QFontInfo(font()).pixelSize() * 1.3);
}

// The text starts after the symbol and a gap of a third of its side; the
// indent leaves the label's own margins to its screen.
void SymbolLabel::updateIndent()
{
    // An indent of -1 gives back QLabel's default. Otherwise a side of 21 gives 28, the symbol and
    // a gap of 7; rounding up keeps the gap from shrinking.
    setIndent(m_name.isEmpty() ? -1 : int(std::ceil(symbolSide() * 4 / 3)));
}

void SymbolLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The symbol's side comes from the font, so the indent set for the old font would no longer
    // fit.
    if (event->type() == QEvent::FontChange)
        updateIndent();
}

void SymbolLabel::paintEvent(QPaintEvent *event)
{
    // QLabel draws the text first, already moved aside by the indent; the symbol then fills the
    // room left at the start.
    QLabel::paintEvent(event);
    if (m_name.isEmpty())
        return;
    QPainter painter(this);
    const qreal side = symbolSide();
    // foregroundRole() is the palette role the text is drawn in, so an unset symbol colour follows
    // later palette changes too.
    const QColor color = m_color.isValid() ? m_color : palette().color(foregroundRole());
    // Beside the first line: the text block is centred in the label.
    const QRect box = contentsRect();
    // Measures the text with the same indent, alignment and wrapping the label uses, to find where
    // its block begins. If these differ from the label's own settings, the symbol drifts from the
    // text.
    const QRect textBlock = fontMetrics().boundingRect(box.adjusted(indent(), 0, 0, 0),
                                                       int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
    // Half a line below the block's top is the middle of the first line, however many lines
    // follow: a top of 10 and a line height of 16 give 18, and a side of 20 then spans 8 to 28.
    const qreal lineMiddle = textBlock.top() + fontMetrics().height() / 2.0;
    paintSymbol(painter, m_name, QRectF(box.left(), lineMiddle - side / 2, side, side), color);
}

SymbolLabel *symbolText(const QString &symbol, const QString &text, const QFont &font, const QColor &color,
                        QWidget *parent)
{
    auto *label = new SymbolLabel(parent);
    label->setFont(font);
    QPalette palette = label->palette();
    // The colour goes into the palette, not into setSymbolColor, so one value colours both the
    // text and the symbol.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    label->setText(text);
    label->setSymbol(symbol);
    return label;
}
