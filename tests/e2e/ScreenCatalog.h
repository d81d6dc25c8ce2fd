// Every screen of the game as a player meets it, each built from its real layout and brought to the
// moment worth looking at (a dialog open over its screen, a prize won, a match under way).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ScreenStage.h"

namespace screens {

struct ScreenCase {
    std::string name;
    ScreenStage::Atlases atlases;
    std::function<void(ScreenStage&)> build;
};

const std::vector<ScreenCase>& screenCatalog();

// The design sizes the game chooses between, widest last.
const std::vector<engine::Size>& designSizes();

}  // namespace screens
