/*
 * Pairs the credit form with a store of its own. The store is a child of this widget and is made
 * first, in the initializer list, because the card takes it by reference.
 */
#include "screens/upload/credit_profile_card.h"

#include "account/credit_store.h"
#include "screens/upload/credit_card_text.h"
#include "screens/upload/credit_choice_card.h"

#include <QVBoxLayout>

CreditProfileCard::CreditProfileCard(DatabaseClient &database, Clock &clock, QString uid, std::optional<QString> category,
                                     QWidget *parent)
    : QWidget(parent)
    , m_store(new CreditStore(database, clock, this))
{
    setObjectName(QStringLiteral("creditProfileCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_card = new CreditChoiceCard(*m_store, std::move(uid), CreditCardText::galleryWords(category), true);
    column->addWidget(m_card);
}
