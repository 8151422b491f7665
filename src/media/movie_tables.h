#pragma once

#include <QIODevice>

// Whether the sample tables of a QuickTime or MP4 file can be what they claim
// in a file of its size. FFmpeg's QuickTime demuxer sets aside and fills one
// index entry per claimed sample while it opens a file, with no chance to
// stop, so a few hundred bytes that claim fifty million samples cost it over
// a gigabyte. This walks the movie's box headers and the tables' counts
// (never the media data) before any such file is handed to FFmpeg or to the
// player. Files of other kinds have no such tables and pass.
namespace MovieTables {

// False when a table claims more entries than its box holds, the samples
// claimed need more bytes than the file has, the movie header is compressed,
// or a box inside the movie overruns its parent.
bool fitFile(QIODevice &device);

} // namespace MovieTables
