// Turns a simulation report (badminton --simulate ... --report) into the balance table:
// balance.md, one table per yardstick (the perfect bot, the human-like bot) with a row per
// opponent, the ladder's steps with their one-sided tests, and what each part of the human
// bot's skill does (from the reports of simulations without it); and balance.png, the
// human-like bot's win rate with its 95 % interval per opponent (the perfect bot's as dots),
// drawn with Cairo.
//   balance_table REPORT.json OUT_DIR [WITHOUT_PART.json...]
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

// One bot's results against one opponent. The rates, shares and interval ends are fractions, where
// 0.25 means 25 %; percent() and the chart scale them on output, so they must not be stored as
// percentages.
struct Row {
    std::string bot;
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
    double returnRate = 0;
    int stalls = 0;
    int unfinished = 0;
    double matchSeconds = 0;
};

// One rung of the ladder for one yardstick. The p value and the verdict are copied from the report
// as they stand; nothing here recalculates them, so the 0.05 threshold quoted in the Markdown has
// to agree with whatever wrote the report.
struct Step {
    std::string bot;
    int from = 0;
    int to = 0;
    double before = 0;
    double after = 0;
    double p = 1;
    std::string verdict;
};

// A simulation of the human bot without one part of its skill.
struct Ablation {
    std::string without;
    std::vector<Row> rows;
};

// Copies the matching rows and keeps their report order, which sets the order of table lines and
// bars. An unknown bot gives an empty vector, which the callers use as the sign that a yardstick
// was not simulated.
std::vector<Row> rowsOf(const std::string& bot, const std::vector<Row>& rows) {
    std::vector<Row> out;
    for (const Row& r : rows) {
        if (r.bot == bot) out.push_back(r);
    }
    return out;
}

// Appends to rows and steps, so callers pass empty vectors. The two trailing pointers are
// optional: the main report asks for the ladder, the reports without a part ask for the part's
// name. Returns false when the file is not JSON, has no opponents key or yields no row.
bool readRows(const std::string& path, std::vector<Row>* rows, int* hero, std::vector<Step>* steps = nullptr,
              std::string* without = nullptr) {
    std::ifstream in(path);
    // The last argument turns parse exceptions off, so malformed text, or the empty input from a
    // file that did not open, comes back as a discarded value for the next line to test.
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.contains("opponents")) return false;
    *hero = report.value("hero", 0);
    // A report without this key leaves the string empty, and main uses that to reject it as an
    // ablation.
    if (without) *without = report.value("humanWithout", "");
    if (steps && report.contains("ladder")) {
        for (const auto& l : report["ladder"]) {
            Step step;
            step.bot = l["bot"];
            step.from = l["from"];
            step.to = l["to"];
            // Index 0 is the rate against the opponent stepped from, index 1 against the one
            // stepped to.
            step.before = l["winRates"][0];
            step.after = l["winRates"][1];
            step.p = l["pHarder"];
            step.verdict = l["verdict"];
            steps->push_back(step);
        }
    }
    for (const auto& o : report["opponents"]) {
        Row row;
        // A row that names no bot counts as the perfect bot's, so rowsOf("perfect") picks it up.
        row.bot = o.value("bot", "perfect");
        row.opponent = o["opponent"];
        row.matches = o["matches"];
        row.wins = o["botWins"];
        row.winRate = o["winRate"];
        row.low = o["winRate95"][0];
        row.high = o["winRate95"][1];
        row.rallyShots = o["meanRallyShots"];
        row.inBounds = o["inBoundsShare"];
        row.outBot = o["outShare"][0];
        row.outOpponent = o["outShare"][1];
        // Optional as well: a report without it shows 0.0 % in the returns column.
        row.returnRate = o.value("ordinaryReturnRate", 0.0);
        row.stalls = o["stalls"];
        row.unfinished = o["unfinished"];
        row.matchSeconds = o["meanMatchSeconds"];
        rows->push_back(row);
    }
    return !rows->empty();
}

// Turns a fraction into text with one decimal, so 0.4567 becomes "45.7 %". The doubled percent
// sign is printf's escape for a single one.
std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", share * 100.0);
    return text;
}

const char* yardstickName(const std::string& bot) {
    return bot == "human" ? "The human-like bot (200 ms reaction, misjudged landings, held keys)"
                          : "The perfect bot (exact readings, same-frame reactions, one-frame taps)";
}

// The header, the alignment line and the format string below each describe the same 12 columns in
// the same order, so a new column has to be added to all three.
void writeRows(std::ofstream& out, const std::vector<Row>& rows) {
    out << "| Opponent | Matches | Bot wins | Win rate | 95 % interval | Returns of ordinary shots | Shots "
           "per "
           "rally | In the court | Off a wall: bot / opponent | Stalls | Unfinished | Match length |\n";
    out << "|---:|---:|---:|---:|---|---:|---:|---:|---|---:|---:|---:|\n";
    for (const Row& r : rows) {
        char line[600];
        std::snprintf(line, sizeof line,
                      "| %d | %d | %d | %s | %s – %s | %s | %.1f | %s | %s / %s | %d | %d | %.0f s |\n",
                      r.opponent, r.matches, r.wins, percent(r.winRate).c_str(), percent(r.low).c_str(),
                      percent(r.high).c_str(), percent(r.returnRate).c_str(), r.rallyShots,
                      percent(r.inBounds).c_str(), percent(r.outBot).c_str(), percent(r.outOpponent).c_str(),
                      r.stalls, r.unfinished, r.matchSeconds);
        out << line;
    }
}

// Builds the page from top to bottom. The ladder and ablation sections appear only when they have
// data, while the closing notes and the chart link are always written; the link is relative, so
// balance.png must sit beside this file.
bool writeMarkdown(const std::string& path, const std::vector<Row>& rows, const std::vector<Step>& steps,
                   const std::vector<Ablation>& ablations, int hero) {
    std::ofstream out(path);
    out << "# Balance: the bot (character " << hero << ") against every opponent\n\n";
    out << "Two yardsticks play the same seeds. Intervals are Wilson's at 95 % over independent matches "
           "(each seed its own random stream and clock).\n";
    // This list fixes the section order and also limits the tables to these two names; rows of
    // another bot would be read but not shown.
    for (const char* bot : {"perfect", "human"}) {
        const std::vector<Row> mine = rowsOf(bot, rows);
        if (mine.empty()) continue;
        out << "\n## " << yardstickName(bot) << "\n\n";
        writeRows(out, mine);
    }
    if (!steps.empty()) {
        out << "\n## The ladder: does each opponent beat the bot more often than the one before?\n\n"
               "One-sided two-proportion z-test of the bot's win rate against opponent k below its rate "
               "against k − 1; \"harder\" at p < 0.05, \"reversed\" when the rate rose as clearly, "
               "else \"flat\".\n\n";
        out << "| Yardstick | Step | Win rate before | Win rate after | p | Verdict |\n";
        out << "|---|---|---:|---:|---:|---|\n";
        for (const Step& st : steps) {
            char line[256];
            std::snprintf(line, sizeof line, "| %s | %d → %d | %s | %s | %.3g | %s |\n", st.bot.c_str(),
                          st.from, st.to, percent(st.before).c_str(), percent(st.after).c_str(), st.p,
                          st.verdict.c_str());
            out << line;
        }
    }
    if (!ablations.empty()) {
        // The whole-skill rows of the main report decide which opponents get a line here; an
        // opponent found only in an ablation report is left out.
        const std::vector<Row> human = rowsOf("human", rows);
        out << "\n## What each part of the human-like skill does\n\n"
               "The human-like bot's win rate with its whole skill and with one part switched off (a "
               "simulation switch, `--without`), on the same seeds.\n\n";
        out << "| Opponent | Whole skill |";
        for (const Ablation& a : ablations) out << " Without " << a.without << " |";
        out << "\n|---:|---:|";
        // One alignment cell per ablation after the two fixed ones keeps the width equal to the
        // header's: two ablations make four columns.
        for (size_t i = 0; i < ablations.size(); ++i) out << "---:|";
        out << "\n";
        for (const Row& r : human) {
            out << "| " << r.opponent << " | " << percent(r.winRate) << " (" << percent(r.low) << " – "
                << percent(r.high) << ") |";
            for (const Ablation& a : ablations) {
                // Rows are matched by opponent number, not by position, so an ablation report may
                // cover fewer opponents or list them in another order. If a number occurs twice,
                // the last row wins.
                const Row* match = nullptr;
                for (const Row& x : a.rows) {
                    if (x.opponent == r.opponent) match = &x;
                }
                if (match) {
                    out << " " << percent(match->winRate) << " (" << percent(match->low) << " – "
                        << percent(match->high) << ") |";
                } else {
                    // The cell is still written when there is no match, or the later ablations
                    // would slide one column to the left.
                    out << " – |";
                }
            }
            out << "\n";
        }
    }
    out << "\nReturns of ordinary shots: the share of the opponent's shots without a skill that the bot hit "
           "back. Stalls: stretches of 60 s of game time without a point. In the court: shots whose "
           "shuttlecock never touched a side wall; off a wall: the share of each side's shots that did.\n\n"
           "![the human-like bot's win rate](balance.png)\n";
    // A failed open sets the stream's error state and turns the writes above into no-ops, so the
    // single test here also covers the open.
    return static_cast<bool>(out);
}

// Draws in the current source colour with y as the baseline. Centring uses the inked box: with x
// 100, width 20 and bearing 1 the origin is 89, so the ink runs from 90 to 110. Uncentred text
// starts at x.
void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool centred = true) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, s.c_str(), &extents);
    cairo_move_to(cr, centred ? x - extents.width / 2 - extents.x_bearing : x, y);
    cairo_show_text(cr, s.c_str());
}

// Draws the human-like bot as bars and the perfect bot as dots. Without human rows the perfect bot
// takes over the bars, and the dots and their legend are dropped.
bool writeChart(const std::string& path, const std::vector<Row>& allRows, int hero) {
    std::vector<Row> rows = rowsOf("human", allRows);
    const std::vector<Row> perfect = rowsOf("perfect", allRows);
    const bool human = !rows.empty();
    if (!human) rows = perfect;
    const int width = 960;
    const int height = 540;
    const double left = 80, right = 40, top = 70, bottom = 70;
    const double plotW = width - left - right;
    // The plot area comes to 840 by 400 pixels, with its top edge at y 70 and its base at y 470.
    const double plotH = height - top - bottom;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    cairo_set_line_width(cr, 1);
    for (int i = 0; i <= 5; ++i) {
        // Cairo's y grows downwards, so heights are subtracted from the base: i = 0 lies at 470
        // (0%) and i = 5 at 70 (100%).
        const double y = top + plotH - plotH * i / 5.0;
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + plotW, y);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
        text(cr, left - 30, y + 5, std::to_string(i * 20) + "%", 13);
    }
    // Each opponent gets an equal slice of the width. Ten opponents give slots of 84 pixels, bars
    // 42 wide and a first centre at x 122.
    const double slot = plotW / static_cast<double>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const double cx = left + slot * (static_cast<double>(i) + 0.5);
        const double barW = slot * 0.5;
        // A rate of 0.25 puts the top at 70 + 400 × 0.75 = 370, which leaves a bar 100 pixels high
        // above the base at 470.
        const double barTop = top + plotH * (1.0 - r.winRate);
        cairo_set_source_rgb(cr, 0.3, 0.55, 0.9);
        cairo_rectangle(cr, cx - barW / 2, barTop, barW, top + plotH - barTop);
        cairo_fill(cr);
        // The 95 % interval.
        cairo_set_source_rgb(cr, 0.05, 0.15, 0.4);
        cairo_set_line_width(cr, 2);
        const double yLow = top + plotH * (1.0 - r.low);
        const double yHigh = top + plotH * (1.0 - r.high);
        cairo_move_to(cr, cx, yLow);
        cairo_line_to(cr, cx, yHigh);
        cairo_move_to(cr, cx - 8, yLow);
        cairo_line_to(cr, cx + 8, yLow);
        cairo_move_to(cr, cx - 8, yHigh);
        cairo_line_to(cr, cx + 8, yHigh);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        text(cr, cx, top + plotH + 22, std::to_string(r.opponent), 15);
        char label[16];
        std::snprintf(label, sizeof label, "%.0f%%", r.winRate * 100.0);
        // The smaller y is the higher point, so the label clears both the bar and the interval's
        // upper cap. With a rate of 0.5 and an upper end of 0.6, the candidates are 264 and 224,
        // and 224 is used.
        text(cr, cx, std::min(barTop - 6, yHigh - 6), label, 12);
    }
    // The perfect bot's rate as dots over the bars.
    if (human) {
        cairo_set_source_rgb(cr, 0.8, 0.35, 0.1);
        // Dots are paired with bars by position, so both yardsticks must list the same opponents
        // in the same order. The second bound stops the loop when the perfect bot has fewer rows.
        for (size_t i = 0; i < rows.size() && i < perfect.size(); ++i) {
            // A bar reaches 0.25 of a slot from its centre, so an offset of 0.32 puts the dot's
            // centre just past the right edge, away from the interval line.
            const double cx = left + slot * (static_cast<double>(i) + 0.5) + slot * 0.32;
            cairo_arc(cr, cx, top + plotH * (1.0 - perfect[i].winRate), 5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    text(cr, width / 2.0, 32,
         std::string(human ? "Human-like bot" : "Perfect bot") + " (character " + std::to_string(hero) +
             ") against each opponent",
         20);
    text(cr, width / 2.0, height - 22, "opponent", 14);
    cairo_set_source_rgb(cr, 0.15, 0.35, 0.7);
    text(cr, left, 58, "win rate, 95 % interval", 13, false);
    if (human) {
        cairo_set_source_rgb(cr, 0.8, 0.35, 0.1);
        // Extents depend on the current font size, so it must equal the 13 passed to text() below
        // for the legend to end at the plot's right edge.
        cairo_set_font_size(cr, 13);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, "the perfect bot's win rate", &extents);
        text(cr, left + plotW - extents.width, 58, "the perfect bot's win rate", 13, false);
    }

    // The PNG has to be written while the surface still exists, so the result is kept until both
    // Cairo objects are released.
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

// Reads all reports before writing anything, so a bad input leaves the output directory untouched.
// Exit code 2 means wrong usage, 1 a report that was rejected or a file that could not be written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s REPORT.json OUT_DIR [WITHOUT_PART.json...]\n", argv[0]);
        return 2;
    }
    std::vector<Row> rows;
    std::vector<Step> steps;
    int hero = 0;
    if (!readRows(argv[1], &rows, &hero, &steps)) {
        std::fprintf(stderr, "balance_table: %s is no simulation report\n", argv[1]);
        return 1;
    }
    std::vector<Ablation> ablations;
    for (int i = 3; i < argc; ++i) {
        Ablation ablation;
        int ignored = 0;
        std::vector<Row> all;
        // The report must name the part that was switched off, so an ordinary report passed here
        // by mistake is refused. Its hero number is read but not used.
        if (!readRows(argv[i], &all, &ignored, nullptr, &ablation.without) || ablation.without.empty()) {
            std::fprintf(stderr, "balance_table: %s is no simulation of the human bot without a part\n",
                         argv[i]);
            return 1;
        }
        // The perfect bot's rows are dropped here, so the lookup by opponent number in
        // writeMarkdown can only find human-like results.
        ablation.rows = rowsOf("human", all);
        ablations.push_back(ablation);
    }
    const std::string out = argv[2];
    // The chart is attempted only after the Markdown succeeded. Neither writer creates the
    // directory, so it must already exist.
    if (!writeMarkdown(out + "/balance.md", rows, steps, ablations, hero) ||
        !writeChart(out + "/balance.png", rows, hero)) {
        std::fprintf(stderr, "balance_table: can't write into %s\n", out.c_str());
        return 1;
    }
    std::printf("balance table: %s/balance.md, chart: %s/balance.png\n", out.c_str(), out.c_str());
    return 0;
}
