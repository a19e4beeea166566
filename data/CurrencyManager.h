// CurrencyManager: the player's coins (in-game currency) and diamonds (premium currency). Every set
// raises the matching static notification with the new total, also when it is unchanged; the
// increments and decrements also write the saved progress at once. No lower bound applies: callers
// check the totals before spending.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneSingleton.h"

namespace dt {

class CurrencyManager : public engine::Component,
                        public engine::SceneSingleton<CurrencyManager, engine::singleton::kLatestLive> {
    ENGINE_COMPONENT(CurrencyManager, engine::Component)

    using CoinUpdateEventDelegate = engine::Event<int>;     // (int amount): the new total
    using PremiumUpdateEventDelegate = engine::Event<int>;  // (int amount): the new total
    static inline CoinUpdateEventDelegate CoinUpdateEventReceiver;
    static inline PremiumUpdateEventDelegate PremiumUpdateEventReceiver;

    int CurrentIngameCurrency() const { return mCurrentIngameCurrency; }
    void SetCurrentIngameCurrency(int value);
    int PremiumCurrency() const { return mPremiumCurrency; }
    void SetPremiumCurrency(int value);

    void incrementInGameCurrency(int value);
    void decrementInGameCurrency(int value);
    void incrementPremiumCurrency(int value);
    void decrementPremiumCurrency(int value);
    void FireCoinEvent() {}

    void Awake() override;
    void OnDestroy() override;

private:
    int mCurrentIngameCurrency = 0;
    int mPremiumCurrency = 0;
};

}  // namespace dt
