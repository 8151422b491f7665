/*
 * Builds the shared sign-in button by styling a FillButton; it connects no click handler, so
 * callers add their own.
 */
#include "kit/sign_in_button.h"

#include "kit/brand_color.h"
#include "kit/fill_button.h"

FillButton *signInWithGoogleButton(QWidget *parent)
{
    auto *button = new FillButton(QStringLiteral("Sign in with Google"), parent);
    button->setLeadingSymbol(QStringLiteral("arrow.right.circle.fill"));
    button->setColors(BrandColor::card(), BrandColor::brandBlue());
    button->setCornerRadius(12);
    return button;
}
