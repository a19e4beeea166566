/*
 * Keeps the coin and diamond totals in memory and passes each change on. The setters store a value
 * and then notify the listeners; the increments and decrements go through a setter first and ask
 * the SaveDBManager to write afterwards.
 */
#include "data/CurrencyManager.h"

#include "data/SaveDBManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace dt {
namespace {

// Without a save manager only the write is lost: the callers have already changed the total and
// raised the event by then.
SaveDBManager* Save(const char* op) {
    SaveDBManager* s = SaveDBManager::Instance();
    if (!s) DT_LOG_ERROR("CurrencyManager.{}: no SaveDBManager, not saved", op);
    return s;
}

}  // namespace

void CurrencyManager::Awake() {
    ClaimInstance();
}

void CurrencyManager::OnDestroy() {
    ReleaseInstance();
}

void CurrencyManager::SetCurrentIngameCurrency(int value) {
    // Stored before the event goes out, so a listener that reads the total back gets the new one.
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
