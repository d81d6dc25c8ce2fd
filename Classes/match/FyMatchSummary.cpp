/*
 * Builds the summary's JSON by plain string joining, which needs no escaping because every value
 * is a number.
 */
#include "match/FyMatchSummary.h"

#include <string>

namespace {
std::string pair(const std::array<int, 2>& values) {
    return "[" + std::to_string(values[0]) + "," + std::to_string(values[1]) + "]";
}
}  // namespace

std::string FyMatchSummary::toJson() const {
    std::string rounds_points;
    // The comma goes before every round but the first: {5,3} and {2,5} give "[5,3],[2,5]", and no
    // rounds give an empty array.
    for (size_t i = 0; i < points.size(); ++i) rounds_points += (i ? "," : "") + pair(points[i]);
    return "{\"winner\":" + std::to_string(winner) + ",\"rounds\":" + pair(rounds) + ",\"points\":[" +
           rounds_points + "],\"score\":" + std::to_string(score) + ",\"frames\":" + std::to_string(frames) +
           ",\"hits\":" + pair(hits) + ",\"jumpHits\":" + std::to_string(jumpHits) +
           ",\"superHits\":" + std::to_string(superHits) + ",\"seed\":" + std::to_string(seed) + "}";
}
