#pragma once

#include <QString>

#include <optional>

class CreditStore;

// The words of the photo-credit cards.
namespace CreditCardText {

// "the gallery" for a wedding, sports or generic archive; "the artist's
// gallery" for music, no category or any other text.
QString galleryWords(const std::optional<QString> &category);
QString explanation(const QString &galleryWords);
// How the coming uploads will be credited, shown in place of a Save button.
QString creditedAs(const CreditStore &store);

} // namespace CreditCardText
