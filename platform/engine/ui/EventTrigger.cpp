#include "platform/engine/ui/EventTrigger.h"

namespace engine::ui {

void EventTrigger::Entry::Reflect(RecordBuilder<Entry>& b) {
    b.Field("eventID", &Entry::eventID);
    b.Field("callback", &Entry::callback);
}

void EventTrigger::Reflect(TypeBuilder<EventTrigger>& t) {
    t.Field("triggers", &EventTrigger::triggers);
}

void EventTrigger::Fire(EventTriggerType type, const PointerEventData* e) {
    // Callbacks must not edit the list of triggers while it fires.
    for (size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i].eventID == type) triggers[i].callback.Invoke(e);
}

}  // namespace engine::ui
