#pragma once

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;
class SymbolView;
struct MacFolderSource;

// One place to search (the picture library, a folder, a drive): the place's
// symbol, its title and an optional subtitle on a rounded paper fill. The
// settings page lists places (`Kind::Listed`: controls at the far end); an
// archive's search switches them (`Kind::Toggle`: a check mark first, the
// row takes the click and Space, turns gold while selected, dims while it
// can't be used, and its status sits right after the title).
class FolderRow : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Listed, Toggle };

    // `symbol` is the design's symbol name.
    FolderRow(Kind kind, const QString &symbol, const QString &title, QWidget *parent = nullptr);

    // Symbol, title and subtitle of an added folder or drive.
    void showFolder(const MacFolderSource &folder);
    void setTitle(const QString &title);
    // Empty hides the subtitle.
    void setSubtitle(const QString &subtitle);
    QString subtitle() const;

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // A status right after the title (a toggle row's get-ready state).
    void addBesideTitle(QWidget *widget);
    // A control at the far end of the row (a listed row's buttons).
    void addTrailing(QWidget *widget);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Kind m_kind;
    bool m_selected = false;
    QWidget *m_check = nullptr;
    SymbolView *m_symbol = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QHBoxLayout *m_row = nullptr;
};
