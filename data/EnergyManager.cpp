/*
 * Runs the energy meter on two clocks. Start and each resume call Recompute, which fills the meter
 * and then, if a change was ever stored, replaces that with the stored value plus the intervals
 * passed since its stamp. In play, Update steps a small state machine: E_Start counts scaled time,
 * E_Restart adds a step and E_StartTimer arms the countdown, and both of these return to E_Start.
 * Spending, refills and rewards store value and stamp together, because the recompute counts from
 * that pair.
 */
#include "data/EnergyManager.h"

#include <algorithm>
#include <string>

#include "core/InterruptHandler.h"
#include "core/SavedData.h"
#include "data/TimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace dt {
namespace {

using Pref = SavedData::INT_PREF;

// The launch check also records the launch stamp; without a timer manager nothing is set back.
int CheatRef() {
    TimerManager* t = TimerManager::Instance();
    if (!t) {
        engine::Log::Error("EnergyManager: no TimerManager for the clock check");
        return 0;
    }
    return t->getCheatRefTimestamp();
}

}  // namespace

void EnergyManager::Reflect(engine::TypeBuilder<EnergyManager>& t) {
    t.Field("maxEnergy", &EnergyManager::maxEnergy)
        .Field("energyIncrementTimeInterval", &EnergyManager::energyIncrementTimeInterval)
        .Field("noOfEnergyDivision", &EnergyManager::noOfEnergyDivision);
}

void EnergyManager::Awake() {
    ClaimInstance();
}

void EnergyManager::OnDestroy() {
    ReleaseInstance();
}

void EnergyManager::OnEnable() {
    // The handler holds this, so OnDisable has to remove it under the same key, or the event would
    // go on calling a manager that is disabled or gone.
    InterruptHandler::OnApplicationPauseEvent.Add(this, [this](bool p) { CbOnApplicationPause(p); });
}

void EnergyManager::OnDisable() {
    InterruptHandler::OnApplicationPauseEvent.Remove(this);
}

void EnergyManager::Start() {
    Recompute(true);
}

void EnergyManager::CbOnApplicationPause(bool pause) {
    if (!pause) Recompute(false);
}

void EnergyManager::Recompute(bool atStart) {
    // A zero division count would divide by zero; one step then fills nothing but the factor.
    energyIncrementFactor = noOfEnergyDivision != 0 ? maxEnergy / noOfEnergyDivision : 0;
    if (noOfEnergyDivision == 0) engine::Log::Error("EnergyManager: noOfEnergyDivision is 0");
    if (atStart)
        engine::Log::Info(" energyIncrementFactorenergyIncrementFactor " +
                          std::to_string(energyIncrementFactor));
    // The full meter is the answer for a player without a stored stamp: setAccummulatedEnergy
    // returns early then and leaves it standing. Otherwise it is overwritten at once, and
    // listeners see the intermediate values too.
    SetCurrentEnergy(maxEnergy);
    setAccummulatedEnergy();
}

void EnergyManager::setAccummulatedEnergy() {
    const int a = TimerManager::ReadStamp(Pref::PREF_ENERGY_TIMESTAMP);  // in today's zone
    lastSavedEnergyTimeStamp = a;
    const int64_t b = int64_t(TimerManager::NowStamp()) - a;
    const int interval = energyIncrementTimeInterval;
    // Integer division drops the part interval: 1000 seconds at an interval of 300 give 3 steps.
    // An interval of 0 or less gives none.
    const int64_t steps = interval > 0 ? b / interval : 0;
    engine::Log::Info(std::to_string(SavedData::GetData(Pref::PREF_ENERGY)) + "  " + std::to_string(a) +
                      " diff " + std::to_string(b) + " " + std::to_string(steps));
    const int c = CheatRef();
    if (b < 0 && c < 0) {
        referenceTimeStamp1 = referenceTimeStamp - c;
        engine::Log::Info(std::to_string(referenceTimeStamp1) + " ***TIME CHEAT*** ");
    }
    // A stamp ahead of now without a detected set-back (a small one, within the last launch's lead)
    // is left negative: it costs at most its whole intervals instead of filling the meter.
    if (a == 0) return;  // no energy change ever stored: full
    // Starts again from the stored value, not from the one in memory. Neither value nor stamp is
    // rewritten here, so a second resume counts the same intervals afresh instead of adding them
    // twice.
    SetCurrentEnergy(SavedData::GetData(Pref::PREF_ENERGY));
    // With 4 stored and 3 steps the meter shows 7; with 8 stored it reaches 11 and the next line
    // cuts it to a maximum of 10. The sum is made in 64 bits and clamped, so a very old stamp
    // cannot overflow it.
    SetCurrentEnergy(int(std::clamp<int64_t>(int64_t(mCurrentEnergy) + steps, INT32_MIN, INT32_MAX)));
    if (mCurrentEnergy >= maxEnergy) SetCurrentEnergy(maxEnergy);
}

void EnergyManager::SetCurrentEnergy(int value) {
    mCurrentEnergy = value;
    if (!EneryUpdateEventReceiver.IsEmpty()) EneryUpdateEventReceiver.Raise(value);
}

void EnergyManager::decrementEnenrgy(int decrementamt_) {
    if (mCurrentEnergy > 0) {
        SetCurrentEnergy(mCurrentEnergy - decrementamt_);
        // Set only when the cost lands exactly on 0; energyTimerStartstate clears it once it has
        // handled the countdown.
        if (mCurrentEnergy == 0) decrementedEnergy = true;
    }
    saveEnergy();
    saveLastDecrementEnergyTimeStamp();
}

void EnergyManager::decrementEnenrgy() {
    if (mCurrentEnergy > 0) SetCurrentEnergy(mCurrentEnergy - energyIncrementFactor);
    saveEnergy();
    saveLastDecrementEnergyTimeStamp();
}

void EnergyManager::incrementEnenrgy() {
    if (mCurrentEnergy < maxEnergy) SetCurrentEnergy(mCurrentEnergy + energyIncrementFactor);
    saveEnergy();
    saveLastIncrementEnergyTimeStamp();
}

void EnergyManager::incrementEnenrgyAtReward(int Value) {
    // Tested before adding: from 9 a reward of 5 gives 14, while at the maximum or above it adds
    // nothing.
    if (mCurrentEnergy < maxEnergy) SetCurrentEnergy(mCurrentEnergy + Value);
    saveEnergy();
    saveLastIncrementEnergyTimeStamp();
}

void EnergyManager::setEnergyVal(int energy) {
    SetCurrentEnergy(std::min(mCurrentEnergy + energy, maxEnergy));
    saveEnergy();
    // With the value the stamp too: the stored pair is what the next resume counts from, and an old
    // stamp beside the new value would credit the intervals already shown a second time.
    saveLastIncrementEnergyTimeStamp();
}

void EnergyManager::saveEnergy() {
    SavedData::StoreData(Pref::PREF_ENERGY, mCurrentEnergy);
}

void EnergyManager::saveLastIncrementEnergyTimeStamp() {
    lastSavedEnergyTimeStamp = TimerManager::NowStamp();
    TimerManager::StoreStamp(Pref::PREF_ENERGY_TIMESTAMP, lastSavedEnergyTimeStamp);
}

void EnergyManager::saveLastDecrementEnergyTimeStamp() {
    saveLastIncrementEnergyTimeStamp();
}

int EnergyManager::getLastSavedEnergy() const {
    return SavedData::GetData(Pref::PREF_ENERGY);
}

int EnergyManager::getLastSavedEnergyTimeStamp() {
    lastSavedEnergyTimeStamp = TimerManager::ReadStamp(Pref::PREF_ENERGY_TIMESTAMP);
    return lastSavedEnergyTimeStamp;
}

void EnergyManager::startEnergyTimer() {
    EtempCounter = 0;
    energyStates = EnergyTimerStates::E_Start;
    // Both stamps start equal. Update counts play time from the first and measures the interval
    // from the second, so moving only the second shifts when the next step falls due.
    referenceTimeStamp = referenceTimeStamp1 = TimerManager::NowStamp();
    const int c = CheatRef();
    diff = c;
    // A negative c pushes the due time back. For c = -120, referenceTimeStamp1 lies 120 seconds
    // ahead and diff is 120, so the first step waits 420 seconds instead of 300.
    if (c < 0) {
        referenceTimeStamp1 = referenceTimeStamp - c;
        diff = -c;
        engine::Log::Info(std::to_string(referenceTimeStamp1) + " ***TIME CHEAT*** ");
    }
}

// Entered from Update when the meter is empty. Zeroing the elapsed time makes the refill clock
// begin a new interval together with the countdown.
void EnergyManager::energyTimerStartstate() {
    EtempCounter = 0;
    energyStates = EnergyTimerStates::E_Start;
    if (energyIncrementTimeInterval > 0) {
        if (TimerManager* t = TimerManager::Instance()) {
            t->setTimerObj(0, "E_TIMER", energyIncrementTimeInterval);
            t->setTimerObj(1, "E_TIMER", energyIncrementTimeInterval);
        } else {
            engine::Log::Error("EnergyManager.energyTimerStartstate: no TimerManager");
        }
        decrementedEnergy = false;
    }
}

void EnergyManager::Update() {
    switch (energyStates) {
        case EnergyTimerStates::E_Start:
            // Scaled game time: the in-session clock stops while the game is frozen.
            EtempCounter += engine::Time::deltaTime;
            EtimeCounter = referenceTimeStamp + int(EtempCounter);
            // The comparison is strict and uses whole seconds: from 1000 with an interval of 300,
            // the count 1300 is not enough and 1301 is. The 64-bit sum keeps a late stamp from
            // overflowing.
            if (int64_t(EtimeCounter) > int64_t(referenceTimeStamp1) + energyIncrementTimeInterval) {
                // Drops any set-back delay once it has been served, so later steps wait the plain
                // interval.
                referenceTimeStamp1 = referenceTimeStamp;
                energyStates = EnergyTimerStates::E_Restart;
            }
            // startTimerOnce lets an empty meter arm the countdown a single time until the next
            // refill step. Without it this branch would be taken again and again, zeroing the
            // elapsed time, and the step would never fall due.
            if (mCurrentEnergy == 0 && !startTimerOnce) {
                startTimerOnce = true;
                energyStates = EnergyTimerStates::E_StartTimer;
            }
            break;
        // Reached from the clock above or through restartEnergyOnTimerReached, so both add their
        // step in the same way.
        case EnergyTimerStates::E_Restart:
            startTimerOnce = false;
            EtempCounter = 0;
            incrementEnenrgy();
            energyStates = EnergyTimerStates::E_Start;
            break;
        case EnergyTimerStates::E_StartTimer:
            energyTimerStartstate();
            break;
        case EnergyTimerStates::E_None:
        case EnergyTimerStates::E_Stop:
            break;
    }
}

}  // namespace dt
