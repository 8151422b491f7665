/*
 * Supplies the wording of the photo-credit cards from an archive's category and the credit store's
 * current state.
 */
#include "screens/upload/credit_card_text.h"

#include "account/credit_store.h"

namespace CreditCardText {

QString galleryWords(const std::optional<QString> &category)
{
    const QString text = category.value_or(QString());
    // The match is exact and case-sensitive; a missing category matches none of these and falls
    // through to the artist's wording.
    if (text == u"wedding" || text == u"sports" || text == u"generic")
        return QStringLiteral("the gallery");
    return QStringLiteral("the artist's gallery");
}

QString explanation(const QString &galleryWords)
{
    return QStringLiteral("Add your name or socials and every photo you contribute carries your credit in ") + galleryWords
        + QStringLiteral(". Totally optional — leave these blank and your photos stay uncredited. We never show your email.");
}

QString creditedAs(const CreditStore &store)
{
    // Both are needed: choosing credit while leaving every field blank still reads as uncredited.
    if (store.credit() && store.hasAnyCredit())
        return QStringLiteral("📸 Credited as ") + store.creditLine();
    return QStringLiteral("These uploads go uncredited");
}

} // namespace CreditCardText
