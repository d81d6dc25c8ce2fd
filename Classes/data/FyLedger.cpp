/*
 * Pays out and spends coins, unlocks items, and keeps the day, prize count and wait of the
 * turntable. Coin changes run inside FyPublicData's storeTogether, so a false from the lambda
 * rolls back every statement in it. Only after that succeeds are the preference counters and task
 * progress brought up to date and flushed, so they trail the database. The turntable part touches
 * preferences only and depends on the local calendar day.
 */
#include "data/FyLedger.h"

#include <ctime>

#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"

namespace FyLedger {

namespace {

// The copies of the balance follow only what the database holds.
void followBalance(FyPublicData* data, int balance) {
    // The flush comes last so that it also covers preference writes made before it in the same
    // step.
    FyPrefs::write(FyPrefs::kCoinsCount, balance);
    data->setCoinsStatus(FyTaskGroupCoins, balance);
    FyPrefs::flush();
}

// Leaves the flush to the caller, and must run once per stored unlock. With no stored count the
// key reads 5, so the first unlock records 6.
void countUnlockedItem(FyPublicData* data) {
    const int unlocked = FyPrefs::read(FyPrefs::kUnlockEquipCount) + 1;
    data->setUnlockEquipment(FyTaskGroupUnlockEquipment, unlocked);
    FyPrefs::write(FyPrefs::kUnlockEquipCount, unlocked);
}

// Uses find, so an unknown group or id gives null instead of inserting an empty task. The pointer
// leads into data's own map, and writing through it changes the live copy.
FyTaskBaseInfo* storedTask(FyPublicData* data, FyTaskGroup group, int taskid) {
    auto groupEntry = data->taskInfo.find(group);
    if (groupEntry == data->taskInfo.end()) return nullptr;
    auto entry = groupEntry->second.find(taskid);
    return entry == groupEntry->second.end() ? nullptr : &entry->second;
}

// The map is keyed by position, not by id, hence the linear search; the first entry with the id
// wins.
FyAdTaskBaseInfo* storedAdTask(FyPublicData* data, int adTaskID) {
    for (auto& [position, task] : data->adTaskInfo) {
        if (task.adTaskID == adTaskID) return &task;
    }
    return nullptr;
}

// Adds `coins` to the balance inside a transaction the caller runs.
bool addToBalance(FyPublicData* data, int coins, Payment* payment) {
    int before = 0;
    if (!data->readGold(&before)) return false;
    // The amount reported is the difference actually made. With 2147483600 held and 100 asked for,
    // the balance stops at 2147483647 and coins is 47.
    payment->balance = addCoins(before, coins);
    payment->coins = payment->balance - before;
    return data->setGold(payment->balance);
}

}  // namespace

// The sum is formed in 64 bits, so two int-sized values cannot wrap before the clamp. A balance of
// 50 with -80 added gives -30, which becomes 0.
int addCoins(int balance, long long coins) {
    const long long sum = static_cast<long long>(balance) + coins;
    if (sum < 0) return 0;
    return sum > kMaxBalance ? kMaxBalance : static_cast<int>(sum);
}

Payment payCoins(int coins) {
    FyPublicData* data = FyPublicData::getInstance();
    Payment payment;
    payment.stored = data->storeTogether([&] { return addToBalance(data, coins, &payment); });
    if (!payment.stored) {
        engine::log("FyLedger: %d coins not paid: the balance could not be stored", coins);
        // The lambda may have filled in payment before the commit failed, so those figures are
        // dropped and the balance is read afresh. If that read fails too, it stays 0.
        payment = Payment{};
        data->readGold(&payment.balance);
        return payment;
    }
    followBalance(data, payment.balance);
    return payment;
}

// No coins move here, so the unlock is stored without storeTogether. The || order matters: unLock
// runs only for an item that isLock reports as locked.
bool payItem(int type, int index) {
    FyPublicData* data = FyPublicData::getInstance();
    // Already owned (or unreadable) is nothing to give: never counted twice.
    if (!data->isLock(type, index) || !data->unLock(type, index)) {
        engine::log("FyLedger: item %d of type %d not given: its unlock was not stored", index, type);
        return false;
    }
    countUnlockedItem(data);
    FyPrefs::flush();
    return true;
}

Purchase buyItem(int type, int index, int* balance) {
    FyPublicData* data = FyPublicData::getInstance();
    *balance = data->getGold();
    const FyEquipInfo* info = data->getEquipInfo(type, index);
    if (!info) return Purchase::NotStored;
    if (!info->lock) return Purchase::AlreadyOwned;
    // Copied before the transaction, so the lambda does not depend on info while unLock runs.
    const int price = info->price;
    // Stays NotStored unless the lambda finds the balance short, which lets the code below tell a
    // refusal from a failed store.
    Purchase result = Purchase::NotStored;
    int after = 0;
    const bool stored = data->storeTogether([&] {
        int before = 0;
        // The balance is read again inside the transaction; readGold reports a failed read, where
        // getGold would answer 0 and look like an empty purse.
        if (!data->readGold(&before)) return false;
        if (before < price) {
            result = Purchase::TooFewCoins;
            return false;
        }
        after = before - price;
        // Holding 500 with a price of 300 leaves 200; a price equal to the balance is accepted and
        // leaves 0.
        return data->unLock(type, index) && data->setGold(after);
    });
    if (!stored) {
        // Too few coins is an ordinary answer and is not logged.
        if (result != Purchase::TooFewCoins) {
            engine::log("FyLedger: item %d of type %d not bought: the purchase could not be stored", index,
                        type);
        }
        data->readGold(balance);
        return result;
    }
    *balance = after;
    countUnlockedItem(data);
    FyPrefs::write(FyPrefs::kCoinsCount, after);
    data->setTaskCount(FyTaskGroupCoins, after);
    FyPrefs::flush();
    return Purchase::Bought;
}

Payment collectTask(FyTaskGroup group, int taskid) {
    FyPublicData* data = FyPublicData::getInstance();
    FyTaskBaseInfo* task = storedTask(data, group, taskid);
    // An already collected task stops here, so asking twice pays once.
    if (!task || task->taskstatus != FyTaskStatusCompleted) return {};
    // The new status goes into a copy; the live task is not edited directly here.
    FyTaskBaseInfo collected = *task;
    collected.taskstatus = FyTaskStatusCollected;
    const int reward = task->taskrewardcount;
    Payment payment;
    payment.stored = data->storeTogether(
        [&] { return data->setTaskInfo(group, collected) && addToBalance(data, reward, &payment); });
    if (!payment.stored) {
        // Still collectable: the memory copy goes back to what the file holds.
        if (FyTaskBaseInfo* again = storedTask(data, group, taskid))
            again->taskstatus = FyTaskStatusCompleted;
        engine::log("FyLedger: task %d of group %d not paid: its collection could not be stored", taskid,
                    static_cast<int>(group));
        // Unlike payCoins, a failure answers balance 0 rather than the stored one, so check stored
        // before using the balance.
        return {};
    }
    followBalance(data, payment.balance);
    return payment;
}

Payment collectAdTask(int adTaskID) {
    FyPublicData* data = FyPublicData::getInstance();
    FyAdTaskBaseInfo* task = storedAdTask(data, adTaskID);
    // Status 1 is collectable and 2 is collected; other values pay nothing.
    if (!task || task->adTaskStatus != 1) return {};
    const int reward = task->adTaskRewardCount;
    Payment payment;
    payment.stored = data->storeTogether([&] {
        return data->setAdTaskInfo(adTaskID, "adTaskStatus", 2) && addToBalance(data, reward, &payment);
    });
    if (!payment.stored) {
        // Looked up again, so the reset does not rely on the earlier pointer outliving the
        // transaction.
        if (FyAdTaskBaseInfo* again = storedAdTask(data, adTaskID)) again->adTaskStatus = 1;
        engine::log("FyLedger: ad task %d not paid: its collection could not be stored", adTaskID);
        return {};
    }
    followBalance(data, payment.balance);
    return payment;
}

Day localToday() {
    const std::time_t now =
        static_cast<std::time_t>(engine::Director::getInstance()->getClock().now().seconds);
    std::tm today{};
    localtime_r(&now, &today);
    // The tm structure counts years from 1900 and months from 0.
    return Day{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
}

// No prize yet gives 180 seconds, two give 480, and five or more stay at 1200.
int turntableWait(int prizesToday) {
    return FyPrefs::openTurntableTimesDefault(prizesToday);
}

// The stored date defaults to 0/0/0, which matches no real day, so a fresh install counts as a new
// day.
bool isTurntableDay() {
    const Day today = localToday();
    return today.year == FyPrefs::read(FyPrefs::kOpenTurntableYear) &&
           today.month == FyPrefs::read(FyPrefs::kOpenTurntableMonth) &&
           today.day == FyPrefs::read(FyPrefs::kOpenTurntableDay);
}

void startTurntableDay() {
    const Day today = localToday();
    FyPrefs::write(FyPrefs::kOpenTurntableYear, today.year);
    FyPrefs::write(FyPrefs::kOpenTurntableMonth, today.month);
    FyPrefs::write(FyPrefs::kOpenTurntableDay, today.day);
    FyPrefs::write(FyPrefs::kOpenTurntableCount, 0);
    FyPrefs::write(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}, turntableWait(0));
    FyPrefs::flush();
}

SpinRecord recordSpin(bool prizeWon) {
    SpinRecord record;
    // Counted before the day check: with one prize already today, a win makes it 2 and the wait
    // 480. If the day has turned, startTurntableDay puts the count back to 0.
    if (prizeWon)
        FyPrefs::write(FyPrefs::kOpenTurntableCount, FyPrefs::read(FyPrefs::kOpenTurntableCount) + 1);
    if (isTurntableDay()) {
        record.prizesToday = FyPrefs::read(FyPrefs::kOpenTurntableCount);
        record.waitSeconds = turntableWait(record.prizesToday);
        FyPrefs::write(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}, record.waitSeconds);
        FyPrefs::flush();
    } else {
        // Writes and flushes the new day itself; prizesToday keeps its initial 0.
        startTurntableDay();
        record.newDay = true;
        record.waitSeconds = turntableWait(0);
    }
    return record;
}

}  // namespace FyLedger
