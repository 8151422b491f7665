#pragma once

class LVBlockList;
class SafetyCalls;

// What the report sheet and the block confirmation take from their host.
struct SafetyServices {
    SafetyCalls &safety;
    LVBlockList &blocks;
};
