// GenericPopup: a popup with a title, a body and up to three button labels, which callers fill
// after ShowPopup returned it. Each property reads or writes only the text of its label; whether a
// button is shown is template data.
#pragma once

#include <string>
#include <vector>

#include "core/lumaro/Popup.h"
#include "platform/engine/Ref.h"

namespace engine::ui {
class Text;
}

namespace dt {

class GenericPopup : public Popup {
    ENGINE_COMPONENT(GenericPopup, Popup)
    static void Reflect(engine::TypeBuilder<GenericPopup>& t);

    std::vector<engine::Ref<engine::ui::Text>> _TextButton;  // at least three
    engine::Ref<engine::ui::Text> _TextTitle;
    engine::Ref<engine::ui::Text> _TextBody;

    // A missing label reads as empty and ignores writes (logged).
    std::string TitleText() const;
    void SetTitleText(const std::string& value);
    std::string BodyText() const;
    void SetBodyText(const std::string& value);
    std::string BtnText1() const { return ButtonText(0); }
    void SetBtnText1(const std::string& value) { SetButtonText(0, value); }
    std::string BtnText2() const { return ButtonText(1); }
    void SetBtnText2(const std::string& value) { SetButtonText(1, value); }
    std::string BtnText3() const { return ButtonText(2); }
    void SetBtnText3(const std::string& value) { SetButtonText(2, value); }

private:
    engine::ui::Text* ButtonLabel(size_t index) const;
    std::string ButtonText(size_t index) const;
    void SetButtonText(size_t index, const std::string& value);
};

}  // namespace dt
