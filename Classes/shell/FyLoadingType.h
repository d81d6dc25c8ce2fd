#pragma once

// Which screen a resource loader opens once its pictures are in the frame cache.
enum FyLoadingType {
    FyLoadingMainMenu = 0,    // after launch
    FyLoadingRoleSelect = 1,  // after a match
    FyLoadingMatch = 2,       // from the equipment screen's Play
};
