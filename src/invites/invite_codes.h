#pragma once

#include <QString>

// Invite codes, "TAVR-<four letters>-<four digits>": how typed text becomes a
// code and how new codes are drawn. Sends nothing.
namespace InviteCodes {

// Upper-cased, then trimmed of spaces and tabs (not of line breaks).
QString normalized(const QString &code);

// "TAVR-" + the first four letters of the name (padded with X) + "-" + four
// random digits; an empty name draws four random letters. Two archives can
// draw the same code.
QString generate(const QString &archiveName);

// A code to try after `code` was found taken: the same letters, four new
// digits, so a collision never changes the letters the archive was given.
// A text that is no code gives a code drawn from `archiveName`.
QString redraw(const QString &code, const QString &archiveName);

} // namespace InviteCodes
