#pragma once

// Whether the desktop asks programs to keep motion down: GNOME's
// "enable-animations" switched off ("Reduce Animation" in its settings), as
// the desktop portal's settings give it. Read at each call, so a change
// counts from the next animation on. Without a session bus or a portal that
// knows the setting, motion is allowed.
bool desktopReducesMotion();
