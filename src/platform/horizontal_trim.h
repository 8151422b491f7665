#pragma once

#include <QString>
#include <QStringView>

// The text without the spaces (every Unicode space separator) and tabs at
// either end; line breaks stay. Invite codes, place names and the other typed
// fields the program trims all use this one definition of "spaces and tabs".
QString trimmedHorizontal(QStringView text);
