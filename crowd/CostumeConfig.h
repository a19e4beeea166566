// CostumeConfig: an NPC's gender and configured look, on the NPC root. At creation it reserves its
// set colours and specific accessories with the scene's CrowdManager, so that no randomised NPC
// shares them; at its start a man's or woman's body is randomised (Crowd). Cops and special enemies
// keep their model as authored. An unset colour or an `Any` type means "random".
#pragma once

#include "crowd/Crowd.h"
#include "gameplay/MissionNpc.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentType.h"

namespace dt {

class CostumeConfig : public engine::Component {
    ENGINE_COMPONENT(CostumeConfig, engine::Component)
    static void Reflect(engine::TypeBuilder<CostumeConfig>& t);

    using Genders = NpcGender;

    // One accessory of the configured look: its type and colour.
    template <class T>
    struct Look {
        T _Type{};
        engine::Color _Color = engine::Color::clear();
        T Type() const { return _Type; }
        engine::Color Color() const { return _Color; }
        static void Reflect(engine::RecordBuilder<Look>& r) {
            r.Field("_Type", &Look::_Type);
            r.Field("_Color", &Look::_Color);
        }
    };
    using Hairstyle = Look<Crowd::HairstyleType>;
    using Beard = Look<Crowd::BeardType>;
    using Spectacle = Look<Crowd::SpectacleType>;
    using Jacket = Look<Crowd::JacketType>;

    Genders _Gender = Genders::Male;
    engine::Color _TorsoColor = engine::Color::clear();
    engine::Color _PantColor = engine::Color::clear();
    engine::Color _ShoeColor = engine::Color::clear();
    Hairstyle _Hairstyle;
    Beard _Beard;
    Spectacle _Spectacle;
    Jacket _Jacket;

    Genders Gender() const { return _Gender; }

    void Awake() override;
    void Start() override;
};

}  // namespace dt
