#include "core/lumaro/Popup.h"

#include <exception>

#include "platform/engine/Log.h"

namespace dt {

void Popup::Reflect(engine::TypeBuilder<Popup>& t) {
    t.Field("_CanDismmisFromOutSide", &Popup::_CanDismmisFromOutSide);
    t.Field("_FakeBgPanel", &Popup::_FakeBgPanel);
    t.Message("PopupAction", &Popup::PopupAction);
    t.Message("OnClickOutSide", &Popup::OnClickOutSide);
}

void Popup::PopupAction(int result_) {
    if (mHidden || !mResult) return;
    // A copy: the callback may replace the popup's callback or hide the popup while it runs.
    PopupEventDelegate result = mResult;
    try {
        result(result_);
    } catch (const std::exception& e) {
        DT_LOG_ERROR("Popup {} result callback error: {}", name(), e.what());
    } catch (...) {
        DT_LOG_ERROR("Popup {} result callback error: unknown exception", name());
    }
}

void Popup::OnClickOutSide() {
    if (_CanDismmisFromOutSide) PopupAction(-1);
}

}  // namespace dt
