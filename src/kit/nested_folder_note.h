#pragma once

class MacSources;
class QAbstractButton;
class QLabel;

// The note under "Add a folder or drive" on the settings page and on the
// search screen: hidden until a folder just added lies inside or around one
// added before, then why the two overlap (SourceText::nestingNote); hidden
// again when the button is pressed for the next one.
QLabel *nestedFolderNote(MacSources &sources, QAbstractButton &addButton);
