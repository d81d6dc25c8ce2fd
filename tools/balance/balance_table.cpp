// Turns a simulation report (badminton --simulate ... --report) into the balance table:
// balance.md, one row per opponent, and balance.png, the bot's win rate with its 95 %
// interval and the mean rally length per opponent, drawn with Cairo.
//   balance_table REPORT.json OUT_DIR
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One opponent's line of the report. Win rate, interval and the court and wall shares are
// fractions, 0.5 meaning half; percent() scales them for print and the chart multiplies them by
// the plot height.
struct Row {
    int opponent = 0;
    int matches = 0;
    int wins = 0;
    double winRate = 0;
    double low = 0;
    double high = 0;
    double rallyShots = 0;
    double inBounds = 0;
    double outBot = 0;
    double outOpponent = 0;
    int stalls = 0;
    int unfinished = 0;
    double matchSeconds = 0;
};

// Appends one Row per entry of "opponents", in the report's order, which is also the order of the
// table rows and of the bars.
bool readRows(const std::string& path, std::vector<Row>* rows, int* hero) {
    std::ifstream in(path);
    // The false turns off exceptions: malformed text, or the empty input of a file that did not
    // open, comes back as a discarded value that the next test catches.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.contains("opponents")) return false;
    *hero = report.value("hero", 0);
    for (const auto& o : report["opponents"]) {
        Row row;
        row.opponent = o["opponent"];
        row.matches = o["matches"];
        row.wins = o["botWins"];
        row.winRate = o["winRate"];
        // Element 0 of the interval is its lower end and element 1 its upper one.
        row.low = o["winRate95"][0];
        row.high = o["winRate95"][1];
        row.rallyShots = o["meanRallyShots"];
        row.inBounds = o["inBoundsShare"];
        // In this pair element 0 belongs to the bot and element 1 to the opponent.
        row.outBot = o["outShare"][0];
        row.outOpponent = o["outShare"][1];
        row.stalls = o["stalls"];
        row.unfinished = o["unfinished"];
        row.matchSeconds = o["meanMatchSeconds"];
        rows->push_back(row);
    }
    // A report without opponents counts as a failure, because writeChart() divides the plot width
    // by the number of rows.
    return !rows->empty();
}

// Formats a fraction with one decimal, so 0.534 becomes "53.4 %".
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", share * 100.0);
    return text;
}

bool writeMarkdown(const std::string& path, const std::vector<Row>& rows, int hero) {
    std::ofstream out(path);
    out << "# Balance: the bot (character " << hero << ") against every opponent\n\n";
    out << "| Opponent | Matches | Bot wins | Win rate | 95 % interval | Shots per rally | In the court | "
           "Off a wall: bot / opponent | Stalls | Unfinished | Match length |\n";
    out << "|---:|---:|---:|---:|---|---:|---:|---|---:|---:|---:|\n";
    for (const Row& r : rows) {
        char line[512];
        // The strings returned by percent() are temporaries that live until this whole statement
        // ends, so their c_str() pointers hold for the call. Values must follow the order of the
        // header columns above.
        std::snprintf(
            line, sizeof line, "| %d | %d | %d | %s | %s – %s | %.1f | %s | %s / %s | %d | %d | %.0f s |\n",
            r.opponent, r.matches, r.wins, percent(r.winRate).c_str(), percent(r.low).c_str(),
            percent(r.high).c_str(), r.rallyShots, percent(r.inBounds).c_str(), percent(r.outBot).c_str(),
            percent(r.outOpponent).c_str(), r.stalls, r.unfinished, r.matchSeconds);
        out << line;
    }
    out << "\nStalls: stretches of 60 s of game time without a point. In the court: shots whose shuttlecock "
           "never touched a side wall; off a wall: the share of each side's shots that did.\n\n![win rate "
           "and rally length](balance.png)\n";
    // A failed open leaves the stream in its error state and the writes after it do nothing, so
    // this one test at the end covers the open too.
    return static_cast<bool>(out);
}

// Draws in the current source colour with y as the baseline. When centred is false, x is the point
// where the text starts. The font size it sets stays on the context afterwards.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool centred = true) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    // x_bearing is the gap between the pen and the first ink, so taking it off centres the ink
    // itself: with x 100, width 20 and bearing 2 the pen starts at 88 and the ink runs from 90 to
    // 110.
    cairo_move_to(cr, centred ? x - extents.width / 2 - extents.x_bearing : x, y);
    cairo_show_text(cr, s.c_str());
}

// Both scales share one plot area of 800 by 400 pixels, and later drawing covers earlier: grid,
// bars with their intervals, then the rally line and its dots. Needs at least one row, which
// readRows() ensures.
bool writeChart(const std::string& path, const std::vector<Row>& rows, int hero) {
    const int width = 960;
    const int height = 540;
    const double left = 80, right = 80, top = 70, bottom = 70;
    const double plotW = width - left - right;
    const double plotH = height - top - bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    // Starting at 1 keeps the scale above zero when no rally had a shot; it then rounds up to 5,
    // and the divisions by maxShots below stay valid.
    double maxShots = 1.0;
    for (const Row& r : rows) maxShots = std::max(maxShots, r.rallyShots);
    // Rounds up to a multiple of 5, so the five grid steps land on whole numbers: a longest mean
    // of 7.3 gives a scale to 10, labelled 0, 2, 4, 6, 8, 10.
    maxShots = std::ceil(maxShots / 5.0) * 5.0;

    // Grid and the two axes: win rate on the left, shots per rally on the right.
    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 5; ++i) {
        // Cairo's y grows downwards, so heights are taken off the bottom edge at 470: i = 2 gives
        // 470 - 160 = 310, labelled 40%.
        const double y = top + plotH - plotH * i / 5.0;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + plotW, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
        text(cr, left - 30, y + 5, std::to_string(i * 20) + "%", 13);
        cairo_set_source_rgb(cr, 0.8, 0.35, 0.1);
        char shots[16];
        std::snprintf(shots, sizeof shots, "%.0f", maxShots * i / 5.0);
        text(cr, left + plotW + 30, y + 5, shots, 13);
    }
    // Each opponent gets an equal slot with the bar in its middle half. Four rows make slots of
    // 200, the first centred at 180 with a bar 100 wide.
    const double slot = plotW / static_cast<double>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const double cx = left + slot * (static_cast<double>(i) + 0.5);
        const double barW = slot * 0.5;
        // A win rate of 0.6 puts the top at 70 + 400 * 0.4 = 230, and the bar is 240 high to reach
        // the bottom edge at 470.
        const double barTop = top + plotH * (1.0 - r.winRate);
        cairo_set_source_rgb(cr, 0.3, 0.55, 0.9);
        cairo_rectangle(cr, cx - barW / 2, barTop, barW, top + plotH - barTop);
        cairo_fill(cr);
        // The 95 % interval.
        cairo_set_source_rgb(cr, 0.05, 0.15, 0.4);
        cairo_set_line_width(cr, 2);
        const double yLow = top + plotH * (1.0 - r.low);
        const double yHigh = top + plotH * (1.0 - r.high);
        // The stem and its two end caps are separate pieces of one path, drawn by a single stroke.
        cairo_move_to(cr, cx, yLow);
        cairo_line_to(cr, cx, yHigh);
        cairo_move_to(cr, cx - 8, yLow);
        cairo_line_to(cr, cx + 8, yLow);
        cairo_move_to(cr, cx - 8, yHigh);
        cairo_line_to(cr, cx + 8, yHigh);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, cx, top + plotH + 22, std::to_string(r.opponent), 15);
    }
    // Shots per rally as a line over the bars.
    cairo_set_source_rgb(cr, 0.8, 0.35, 0.1);
    cairo_set_line_width(cr, 3);
    // A loop of its own, run after the last bar, so that no bar covers the line. The points form
    // one path, and the first one only moves the pen there.
    for (size_t i = 0; i < rows.size(); ++i) {
        const double cx = left + slot * (static_cast<double>(i) + 0.5);
        const double y = top + plotH * (1.0 - rows[i].rallyShots / maxShots);
        if (i == 0) {
            cairo_move_to(cr, cx, y);
        } else {
            cairo_line_to(cr, cx, y);
        }
    }
    cairo_stroke(cr);
    // The stroke has emptied the path, and each fill empties it again, so no arc is joined to the
    // one before it.
    for (size_t i = 0; i < rows.size(); ++i) {
        const double cx = left + slot * (static_cast<double>(i) + 0.5);
        cairo_arc(cr, cx, top + plotH * (1.0 - rows[i].rallyShots / maxShots), 5, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, width / 2.0, 32, "Bot (character " + std::to_string(hero) + ") against each opponent", 20);
    text(cr, width / 2.0, height - 22, "opponent", 14);
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
    text(cr, left, 58, "bot's win rate, 95 % interval", 13, false);
    cairo_set_source_rgb(cr, 0.8, 0.35, 0.1);
    // Extents are measured at the context's current font size, so it must be set to the 13 that
    // text() will use; otherwise the label would not end at the plot's right edge.
    cairo_set_font_size(cr, 13);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "shots per rally", &extents);
    text(cr, left + plotW - extents.width, 58, "shots per rally", 13, false);

    // The result is kept so that the context and surface are released whether or not the write
    // succeeded.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s REPORT.json OUT_DIR\n", argv[0]);
        return 2;
    }
    std::vector<Row> rows;
    int hero = 0;
    if (!readRows(argv[1], &rows, &hero)) {
        std::fprintf(stderr, "balance_table: %s is no simulation report\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    // The chart is not tried when the table fails. The output directory is not created here, so it
    // has to exist already.
    if (!writeMarkdown(out + "/balance.md", rows, hero) || !writeChart(out + "/balance.png", rows, hero)) {
        std::fprintf(stderr, "balance_table: can't write into %s\n", out.c_str());
        return 1;
    }
    std::printf("balance table: %s/balance.md, chart: %s/balance.png\n", out.c_str(), out.c_str());
    return 0;
}
