#pragma once

#include "data/FyTaskInfo.h"

// Every coin and item that changes hands goes through here: match pay, the rate reward, tasks,
// ad tasks, the turntable, the gift box and purchases. Each operation stores first and answers
// what it stored; a caller shows, counts and reports only that. A reward is stored together
// with its "collected" status and a purchase together with its unlock, in one transaction, so
// a refused write or a kill leaves both or neither. "CoinsCount" and the coin and equipment
// tasks follow only what was stored.
namespace FyLedger {

inline constexpr int kMaxBalance = 2147483647;

// balance + coins, kept within 0..kMaxBalance instead of wrapping.
int addCoins(int balance, long long coins);

struct Payment {
    bool stored = false;
    int balance = 0;  // the balance the database holds afterwards
    int coins = 0;    // what was added to it (less than asked for at the top of the range)
};

// Adds coins to the balance (match pay, the rate reward, turntable and gift-box coins).
Payment payCoins(int coins);

// Unlocks the item (0-based index) and counts it for the equipment tasks. False: it stays
// locked and nothing is counted.
bool payItem(int type, int index);

enum class Purchase { Bought, AlreadyOwned, TooFewCoins, NotStored };
// Buys a locked item at its stored price. *balance is what the database holds afterwards.
Purchase buyItem(int type, int index, int* balance);

// Collects a completed task or ad task: false (nothing paid, still collectable) unless both
// the status and the coins were stored.
Payment collectTask(FyTaskGroup group, int taskid);
Payment collectAdTask(int adTaskID);

// A calendar day in local time, month from 1, by the engine's clock (so that a deterministic
// run sees a fixed day).
struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
};
Day localToday();

// The turntable's day and counters, stored in the step that pays a spin's prize.
struct SpinRecord {
    int prizesToday = 0;  // "OpenTurntableCount" afterwards
    int waitSeconds = 0;  // "OpenTurntableTimes" afterwards
    bool newDay = false;  // the day had turned: the counters started again
};
// The wait after the n-th prize of a day.
int turntableWait(int prizesToday);
// Today is the stored turntable day.
bool isTurntableDay();
// Stores today as the turntable day with no prize taken and the first wait.
void startTurntableDay();
SpinRecord recordSpin(bool prizeWon);

}  // namespace FyLedger
