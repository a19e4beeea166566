#include "data/CurrencyManager.h"

#include "data/SaveDBManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {
namespace {

SaveDBManager* Save(const char* op) {
    SaveDBManager* s = SaveDBManager::Instance();
    if (!s) DT_LOG_ERROR("CurrencyManager.{}: no SaveDBManager, not saved", op);
    return s;
}

}  // namespace

CurrencyManager* CurrencyManager::Instance() {
    // A manager of a scene being unloaded is passed over for the live one.
    if (CurrencyManager* m = sInstance.Get(); m && m->gameObject()->activeInHierarchy()) return m;
    CurrencyManager* found = engine::FindObjectOfType<CurrencyManager>();
    if (found) sInstance = found;
    return found;
}

void CurrencyManager::Awake() {
    sInstance = this;
}

void CurrencyManager::OnDestroy() {
    if (sInstance.Get() == this) sInstance = nullptr;
}

void CurrencyManager::SetCurrentIngameCurrency(int value) {
    mCurrentIngameCurrency = value;
    if (!CoinUpdateEventReceiver.IsEmpty()) CoinUpdateEventReceiver.Raise(value);
}

void CurrencyManager::SetPremiumCurrency(int value) {
    mPremiumCurrency = value;
    if (!PremiumUpdateEventReceiver.IsEmpty()) PremiumUpdateEventReceiver.Raise(value);
}

void CurrencyManager::incrementInGameCurrency(int value) {
    SetCurrentIngameCurrency(mCurrentIngameCurrency + value);
    if (SaveDBManager* s = Save("incrementInGameCurrency")) s->updateInGameCurrencyInSaveDB();
}

void CurrencyManager::decrementInGameCurrency(int value) {
    SetCurrentIngameCurrency(mCurrentIngameCurrency - value);
    if (SaveDBManager* s = Save("decrementInGameCurrency")) s->updateInGameCurrencyInSaveDB();
}

void CurrencyManager::incrementPremiumCurrency(int value) {
    SetPremiumCurrency(mPremiumCurrency + value);
    if (SaveDBManager* s = Save("incrementPremiumCurrency")) s->updatePremiumCurrencyInSaveDB();
}

void CurrencyManager::decrementPremiumCurrency(int value) {
    SetPremiumCurrency(mPremiumCurrency - value);
    if (SaveDBManager* s = Save("decrementPremiumCurrency")) s->updatePremiumCurrencyInSaveDB();
}

}  // namespace dt
