/*
 * The two family functions pass size and weight on to AppFonts, and the named styles all go
 * through archivo(), so a change there reaches each of them.
 */
#include "kit/brand_fonts.h"

#include "platform/app_fonts.h"

namespace BrandFonts {

QFont archivo(qreal size, QFont::Weight weight) { return AppFonts::title(size, weight); }
QFont spaceMono(qreal size, QFont::Weight weight) { return AppFonts::mono(size, weight); }

QFont headline() { return archivo(13, QFont::Bold); }
QFont body() { return archivo(13); }
QFont subheadline() { return archivo(11); }
QFont caption() { return archivo(10); }

} // namespace BrandFonts
