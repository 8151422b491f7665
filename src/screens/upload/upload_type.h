#pragma once

#include "kit/brand_fonts.h"

#include <QFont>

// The text styles of the upload screen and the credit cards, named as the
// design names them, in the brand face at desktop sizes.
namespace UploadType {

inline QFont title2() { return BrandFonts::archivo(22, QFont::Bold); }
inline QFont title3() { return BrandFonts::archivo(18, QFont::Bold); }
inline QFont headline() { return BrandFonts::archivo(15, QFont::DemiBold); }
inline QFont subheadline(QFont::Weight weight = QFont::Normal) { return BrandFonts::archivo(13, weight); }
inline QFont caption(QFont::Weight weight = QFont::Normal) { return BrandFonts::archivo(12, weight); }
inline QFont caption2() { return BrandFonts::archivo(11); }

} // namespace UploadType
