#pragma once

// The panes of the window's detail area, in the order the sidebar lists them.
enum class MacPane { Home, SearchMac, Settings };
