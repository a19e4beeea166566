/*
 * Funnels every label property through two helpers that accept a null label, so the getters and
 * setters need no checks of their own. Button properties first turn their zero-based index into a
 * label, and a list that is too short gives the same null as an unset reference.
 */
#include "core/lumaro/GenericPopup.h"

#include "platform/engine/Log.h"
#include "platform/engine/ui/Text.h"

namespace dt {
namespace {

std::string Read(const engine::ui::Text* label) {
    return label ? label->text : std::string();
}

void Write(engine::ui::Text* label, const std::string& value, const std::string& popup, const char* what) {
    if (!label) {
        DT_LOG_ERROR("GenericPopup {}: no {} label", popup, what);
        return;
    }
    label->text = value;
}

}  // namespace

void GenericPopup::Reflect(engine::TypeBuilder<GenericPopup>& t) {
    t.Field("_TextButton", &GenericPopup::_TextButton);
    t.Field("_TextTitle", &GenericPopup::_TextTitle);
    t.Field("_TextBody", &GenericPopup::_TextBody);
}

std::string GenericPopup::TitleText() const {
    return Read(_TextTitle.Get());
}

void GenericPopup::SetTitleText(const std::string& value) {
    Write(_TextTitle.Get(), value, name(), "title");
}

std::string GenericPopup::BodyText() const {
    return Read(_TextBody.Get());
}

void GenericPopup::SetBodyText(const std::string& value) {
    Write(_TextBody.Get(), value, name(), "body");
}

engine::ui::Text* GenericPopup::ButtonLabel(size_t index) const {
    // With two entries, BtnText3 asks for index 2 and gets null, so it reads as empty instead of
    // running past the vector.
    return index < _TextButton.size() ? _TextButton[index].Get() : nullptr;
}

std::string GenericPopup::ButtonText(size_t index) const {
    return Read(ButtonLabel(index));
}

void GenericPopup::SetButtonText(size_t index, const std::string& value) {
    Write(ButtonLabel(index), value, name(), "button");
}

}  // namespace dt
