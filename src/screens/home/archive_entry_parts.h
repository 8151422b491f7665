#pragma once

#include <QPushButton>
#include <QString>

#include <optional>

class CardFrame;
class FillButton;
class QVBoxLayout;

// The pieces the "Archives" and "Drive & Archives" sheets both list archives
// with: the archive row, a card's column and the create and join buttons.

// An archive row: a leading symbol, the archive's name, its festival when it
// has one and a detail line, an optional role badge and a chevron, on a white
// rounded face. A push button, so it takes the focus and answers Return.
class ArchiveEntryRow : public QPushButton {
public:
    // The measures each sheet draws its rows at.
    struct Look {
        int padding;
        int symbolSide;
        int lineSpacing;
        qreal cornerRadius;
        int minimumWidth;
    };
    struct Lines {
        QString symbol;
        QString name;
        std::optional<QString> festival; // only a festival name that isn't empty
        QString detail;
        QString badge; // none when empty
        bool ownerBadge = false; // the owner's yellow badge, else a member's green
        bool operator==(const Lines &) const = default;
    };

    explicit ArchiveEntryRow(Look look, QWidget *parent = nullptr);

    void setLines(const Lines &lines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int textHeight() const;
    QSize badgeSize() const;

    Look m_look;
    Lines m_lines;
};

// The column inside one of these sheets' cards (16 points in from its edges).
QVBoxLayout *archiveCardColumn(CardFrame *card, int spacing);

// "Create Archive" (brand blue on white) and "Join with Invite Code" (ink on
// a pale ink fill), as both sheets show them.
enum class ArchiveEntry { create, join };
FillButton *archiveEntryButton(ArchiveEntry entry, const QString &objectName);
