// EnergyManager: the energy meter that every mission start costs and that refills over time, also
// while the game is closed. The value and the time stamp of its last change are preferences
// (PREF_ENERGY, PREF_ENERGY_TIMESTAMP). At start and on every resume the meter is recomputed from
// them: one step per whole refill interval since the stamp, capped at the maximum (offline refill).
// While the game runs, a refill clock on scaled game time adds a step every interval once the menu
// top bar has started it (startEnergyTimer), and arms the countdown "E_TIMER" when the meter is
// empty. Every set of CurrentEnergy raises EneryUpdateEventReceiver with the new value.
//
// Spending has no floor and reward energy may pass the maximum; a clock set back behind the highest
// launch stamp lowers the meter by a step per interval and delays the next step by the set-back.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class EnergyManager : public engine::Component,
                      public engine::SceneSingleton<EnergyManager, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(EnergyManager, engine::Component)

    enum class EnergyTimerStates : int32_t { E_None, E_Start, E_Stop, E_Restart, E_StartTimer };

    using EneryUpdateEventDelegate = engine::Event<int>;  // (int amount): the new energy
    static inline EneryUpdateEventDelegate EneryUpdateEventReceiver;

    static void Reflect(engine::TypeBuilder<EnergyManager>& t);

    int CurrentEnergy() const { return mCurrentEnergy; }
    void SetCurrentEnergy(int value);
    int getCurrentEnergy() const { return mCurrentEnergy; }
    int getMaxEnergy() const { return maxEnergy; }
    bool IsEnoughEnergy(int enegyAmount_) const { return mCurrentEnergy >= enegyAmount_; }
    bool isEnergyZero() const { return mCurrentEnergy == 0; }

    void decrementEnenrgy(int decrementamt_);  // mission cost; only while above 0, no floor
    void decrementEnenrgy();
    void incrementEnenrgy();                   // one refill step, up to the maximum
    void incrementEnenrgyAtReward(int Value);  // below the maximum, adds in full
    void setEnergyVal(int energy);             // adds, capped at the maximum; stores value and stamp
    void saveEnergy();
    void saveLastIncrementEnergyTimeStamp();
    void saveLastDecrementEnergyTimeStamp();
    int getLastSavedEnergy() const;
    int getLastSavedEnergyTimeStamp();

    void startEnergyTimer();
    void energyTimerStartstate();
    void restartEnergyOnTimerReached() { energyStates = EnergyTimerStates::E_Restart; }
    void increaseEnergyTime() { referenceTimeStamp1 += energyIncrementTimeInterval; }
    void setAccummulatedEnergy();
    void CbOnApplicationPause(bool pause);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    int maxEnergy = 10;
    int energyIncrementTimeInterval = 300;
    int energyIncrementFactor = 1;
    int noOfEnergyDivision = 10;
    int dateAsInt = 0;
    float EtempCounter = 0;
    int EtimeCounter = 0;
    int lastSavedEnergyTimeStamp = 0;
    EnergyTimerStates energyStates = EnergyTimerStates::E_None;
    bool decrementedEnergy = false;
    int referenceTimeStamp = 0;
    int referenceTimeStamp1 = 0;
    int diff = 0;
    bool startTimerOnce = false;

private:
    void Recompute(bool atStart);
    int mCurrentEnergy = 0;
};

}  // namespace dt
