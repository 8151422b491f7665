#pragma once

#include "screens/upload/upload_screen_models.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <optional>

class DestinationRow;
class KeyedRowList;
class QButtonGroup;
class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The upload screen's form: the header, where the items go, skipping what was
// sent before, the quality and the credit card its screen gives it (the start
// button and its lines are in the screen's footer). It shows what its screen
// tells it and reports each click; the screen keeps the state and the rules.
class UploadForm : public QWidget {
    Q_OBJECT
public:
    explicit UploadForm(QWidget *parent = nullptr);

    void display(const UploadFormModel &model);
    // Puts the credit card in its place (none hides the place); the form owns it.
    void setCreditCard(QWidget *card);
    QWidget *creditCard() const { return m_creditCard; }

Q_SIGNALS:
    void personalToggled();
    void archiveToggled(QUuid id);
    void skipToggled(bool skip);
    void qualityChosen(UploadQuality quality);

private:
    QWidget *headerCard();
    QWidget *destinationsCard();
    QWidget *skipCard();
    QWidget *qualityCard();
    void showDestinations(const UploadFormModel &model);

    QLabel *m_selected = nullptr;
    QLabel *m_signedInAs = nullptr;
    QLabel *m_destinationsTitle = nullptr;
    QLabel *m_destinationsNote = nullptr;
    KeyedRowList *m_destinationRows = nullptr;
    QLabel *m_noArchives = nullptr;
    QList<UploadFormModel::Destination> m_shownDestinations;
    std::optional<UploadFormModel::DestinationsKind> m_shownKind;
    QHash<QString, UploadFormModel::Destination> m_destinationsById;
    QWidget *m_skipCard = nullptr;
    QLabel *m_alreadyUploaded = nullptr;
    QAbstractButton *m_skip = nullptr;
    QLabel *m_skipDetail = nullptr;
    QPushButton *m_high = nullptr;
    QPushButton *m_original = nullptr;
    QLabel *m_qualityNote = nullptr;
    QVBoxLayout *m_creditSlot = nullptr;
    QWidget *m_creditCard = nullptr;
};
