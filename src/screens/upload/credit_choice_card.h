#pragma once

#include "kit/card_frame.h"

#include <QString>

class CreditStore;
class FillButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The photo-credit form over a store its host owns: "Credit me" or "Go
// uncredited", the name and handle fields, and either a Save button (where
// the credit is edited on its own) or the line that says how the coming
// uploads will be credited (before an upload, where Upload saves it).
// Loads the user's record when first shown; the store fetches a user once.
class CreditChoiceCard : public CardFrame {
    Q_OBJECT
public:
    CreditChoiceCard(CreditStore &store, QString uid, QString galleryWords, bool showSave, QWidget *parent = nullptr);

    void setGalleryWords(const QString &words);
    // The last Save succeeded and nothing changed since.
    bool savedTick() const { return m_savedTick; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildFields(QWidget *box);
    void refresh();
    void storeEdited();
    void saveTapped();
    void setSavedTick(bool tick);

    CreditStore &m_store;
    QString m_uid;
    bool m_showSave;
    bool m_savedTick = false;
    bool m_loadStarted = false;
    QLabel *m_explanation = nullptr;
    QLabel *m_lastTime = nullptr;
    QPushButton *m_creditMe = nullptr;
    QPushButton *m_uncredited = nullptr;
    QWidget *m_fields = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_ig = nullptr;
    QLineEdit *m_tiktok = nullptr;
    QLabel *m_creditLine = nullptr;
    QLabel *m_error = nullptr;
    FillButton *m_save = nullptr;
};
