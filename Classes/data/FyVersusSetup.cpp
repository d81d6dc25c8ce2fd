#include "data/FyVersusSetup.h"

#include "data/FyPreferenceKeys.h"

FyVersusSetup& FyVersusSetup::next() {
    static FyVersusSetup setup;
    return setup;
}

namespace FyVersusRecord {

int wins(int side) {
    return FyPrefs::read(side == 0 ? FyPrefs::kVersusWins1 : FyPrefs::kVersusWins2);
}

void addWin(int side) {
    if (side != 0 && side != 1) return;
    const FyPrefs::IntKey& key = side == 0 ? FyPrefs::kVersusWins1 : FyPrefs::kVersusWins2;
    const int won = FyPrefs::read(key);
    // The bound of the key: a record that full stays full.
    if (won < FyPrefs::kCounterMax) FyPrefs::write(key, won + 1);
    FyPrefs::flush();
}

}  // namespace FyVersusRecord
