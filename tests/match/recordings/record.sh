#!/usr/bin/env bash
# How the match recordings in this folder were made, kept for the record: they are test data,
# and are never made again (a change that alters a match must show up as a replay that differs).
#   tests/match/recordings/record.sh build/app/badminton OUT_DIR
# Each line of the plan: name, seed, player 1's character, the opponent, and the data folder the
# match starts from ("fresh" plays the tutorial first; "used" has played a match already).
set -euo pipefail
program=$1
out=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# A used folder: one whole match played from fresh, so the next match is a real one.
"$program" --match --autoplay --headless --seed 99 --data-dir "$work/used" >/dev/null 2>&1

prepare() { # folder kind hero opponent
    local folder=$1 kind=$2 hero=$3 opponent=$4
    rm -rf "$folder"
    if [ "$kind" = fresh ]; then return; fi
    cp -r "$work/used" "$folder"
    rm -f "$folder/events.log"
    sqlite3 "$folder/badminton.db" "update config set hero = $hero;"
    sed -i "s|<entry key=\"Unlock2\" value=\"[0-9]*\" />|<entry key=\"Unlock2\" value=\"$opponent\" />|" \
        "$folder/UserDefault.xml"
}

while read -r name seed hero opponent kind; do
    [ -z "$name" ] && continue
    prepare "$work/$name" "$kind" "$hero" "$opponent"
    "$program" --match --autoplay --headless --seed "$seed" --data-dir "$work/$name" \
        --record "$out/$name.txt" >"$out/$name.summary" 2>/dev/null
    echo "$name: $(cat "$out/$name.summary")"
done <<'PLAN'
fresh_s1            1  0 0 fresh
fresh_s2            2  0 0 fresh
fresh_s3            3  0 0 fresh
h0_vs_o0_s11       11  0 0 used
h1_vs_o1_s12       12  1 1 used
h2_vs_o2_s13       13  2 2 used
h3_vs_o3_s14       14  3 3 used
h4_vs_o4_s15       15  4 4 used
h5_vs_o5_s16       16  5 5 used
h6_vs_o6_s17       17  6 6 used
h7_vs_o7_s18       18  7 7 used
h8_vs_o8_s19       19  8 8 used
h9_vs_o9_s20       20  9 9 used
h9_vs_o0_s21       21  9 0 used
h0_vs_o9_s22       22  0 9 used
h3_vs_o7_s23       23  3 7 used
h5_vs_o2_s24       24  5 2 used
h7_vs_o5_s25       25  7 5 used
h2_vs_o8_s26       26  2 8 used
h8_vs_o1_s27       27  8 1 used
h4_vs_o6_s28       28  4 6 used
h6_vs_o4_s29       29  6 4 used
# giftbox_s40: seed 40, 0 against 0, used; recorded until a run drew the gift box (the draw is
# reseeded from the clock, which a recording keeps).
PLAN
