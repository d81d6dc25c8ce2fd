/*
 * Turns the raw counts of a match into averages and one JSON line. Both averages divide by the
 * shots of the two sides together and guard against a match without any.
 */
#include "match/FyMatchStatistics.h"

#include <nlohmann/json.hpp>

double FyMatchStatistics::inBoundsShare() const {
    const int total = shots[0] + shots[1];
    // Without shots the share is 1.0, as none went out; 45 of 50 in bounds gives 0.9.
    return total > 0 ? static_cast<double>(shotsInBounds) / total : 1.0;
}

double FyMatchStatistics::meanFlightSeconds() const {
    const int total = shots[0] + shots[1];
    return total > 0 ? flightSecondsTotal / total : 0.0;
}

std::string FyMatchStatistics::toJson() const {
    // ordered_json writes keys in the order they are added, so moving a line below changes the
    // output.
    nlohmann::ordered_json line;
    line["bot"] = bot;
    line["seed"] = seed;
    line["hero"] = hero;
    line["opponent"] = opponent;
    line["finished"] = finished;
    line["winner"] = result.winner;
    line["rounds"] = result.rounds;
    line["points"] = result.points;
    line["rallies"] = rallies;
    line["giftPoints"] = giftPoints;
    line["shots"] = shots;
    line["shotsInBounds"] = shotsInBounds;
    line["shotsOut"] = shotsOut;
    line["opponentOrdinaryShots"] = opponentOrdinaryShots;
    line["ordinaryReturned"] = ordinaryReturned;
    line["inBoundsShare"] = inBoundsShare();
    line["rallyShots"] = rallyShots;
    line["flightSeconds"] = {{"mean", meanFlightSeconds()}, {"max", flightSecondsMax}};
    line["stalls"] = stalls;
    line["longestWithoutPointSeconds"] = longestWithoutPoint;
    line["frames"] = frames;
    return line.dump();
}
