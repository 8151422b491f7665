#pragma once

class FillButton;
class QWidget;

// The "Sign in with Google" button every screen that asks the user to sign
// in shows: the arrow and the words in semibold brand blue on white.
FillButton *signInWithGoogleButton(QWidget *parent = nullptr);
