#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class Clock;
class CreditChoiceCard;
class CreditStore;
class DatabaseClient;

// The credit form with its own store and a Save button, for the places where
// the credit is edited on its own (the settings page, after joining an archive).
class CreditProfileCard : public QWidget {
    Q_OBJECT
public:
    // `category` is the stored category text of the archive it is shown for.
    CreditProfileCard(DatabaseClient &database, Clock &clock, QString uid, std::optional<QString> category,
                      QWidget *parent = nullptr);

    CreditStore &store() { return *m_store; }
    CreditChoiceCard *card() const { return m_card; }

private:
    CreditStore *m_store;
    CreditChoiceCard *m_card;
};
