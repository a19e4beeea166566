// GPGSNewIDs: the game-services identifiers of the two leaderboards and eighty achievements. The
// values are deployment settings ("gameservices.<name>"); without one the name itself serves, as
// the local game-services store keys by it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// X(name) for every identifier, leaderboards first.
#define DT_GPGS_IDS(X)                           \
    X(leaderboard_globalboard_dt3d)              \
    X(leaderboard_minigame_dt3d)                 \
    X(achievement_boss_easy)                     \
    X(achievement_boss_medium)                   \
    X(achievement_boss_hard)                     \
    X(achievement_boss_nightmare)                \
    X(achievement_precise_master_level_1)        \
    X(achievement_precise_master_level_2)        \
    X(achievement_precise_master_level_3)        \
    X(achievement_precise_master_level_4)        \
    X(achievement_master_timer_level_1)          \
    X(achievement_master_timer_level_2)          \
    X(achievement_master_timer_level_3)          \
    X(achievement_master_timer_level_4)          \
    X(achievement_identifier_level_1)            \
    X(achievement_identifier_level_2)            \
    X(achievement_identifier_level_3)            \
    X(achievement_identifier_level_4)            \
    X(achievement_instant_karma_level_1)         \
    X(achievement_instant_karma_level_2)         \
    X(achievement_instant_karma_level_3)         \
    X(achievement_instant_karma_level_4)         \
    X(achievement_renowned_agent_marksman)       \
    X(achievement_renowned_cop_marksman)         \
    X(achievement_renowned_civilian_marksman)    \
    X(achievement_elite_agent_marksman)          \
    X(achievement_elite_cop_marksman)            \
    X(achievement_elite_civilian_marksman)       \
    X(achievement_outstanding_agent_marksman)    \
    X(achievement_outstanding_cop_marksman)      \
    X(achievement_outstanding_civilian_marksman) \
    X(achievement_ultimate_agent_marksman)       \
    X(achievement_ultimate_cop_marksman)         \
    X(achievement_ultimate_civilian_marksman)    \
    X(achievement_provoked_agent)                \
    X(achievement_provoked_cop)                  \
    X(achievement_provoked_civilian)             \
    X(achievement_agitated_agent)                \
    X(achievement_agitated_cop)                  \
    X(achievement_agitated_civilian)             \
    X(achievement_raging_agent)                  \
    X(achievement_raging_cop)                    \
    X(achievement_raging_civilian)               \
    X(achievement_seething_agent)                \
    X(achievement_seething_cop)                  \
    X(achievement_seething_civilian)             \
    X(achievement_dedicated)                     \
    X(achievement_dedicated_hopeful)             \
    X(achievement_dedicated_acolyte)             \
    X(achievement_dedicated_leader)              \
    X(achievement_dedicated_grandmaster)         \
    X(achievement_fighter)                       \
    X(achievement_destroyer)                     \
    X(achievement_demolisher)                    \
    X(achievement_annihilator)                   \
    X(achievement_harbinger_of_death)            \
    X(achievement_genocide_raj)                  \
    X(achievement_apathetic)                     \
    X(achievement_shameful)                      \
    X(achievement_guardian_angel)                \
    X(achievement_rescue_king)                   \
    X(achievement_supreme_saviour)               \
    X(achievement_centurion)                     \
    X(achievement_life_centurion)                \
    X(achievement_fling)                         \
    X(achievement_super_fling)                   \
    X(achievement_ultimate_fling)                \
    X(achievement_flingfling)                    \
    X(achievement_saupati)                       \
    X(achievement_hazaarpati)                    \
    X(achievement_lakhpati)                      \
    X(achievement_crorepati)                     \
    X(achievement_millionaire)                   \
    X(achievement_billionaire)                   \
    X(achievement_trillionaire)                  \
    X(achievement_gazillionaire)                 \
    X(achievement_loyal)                         \
    X(achievement_fanatic)                       \
    X(achievement_godling_level)                 \
    X(achievement_demigod_level)                 \
    X(achievement_god_level)                     \
    X(achievement_mega_god_level)

namespace dt {

// Gives each identifier in the list its own static function, so a misspelt name at a caller fails
// to compile instead of looking up a setting that does not exist. The value is looked up on every
// call and returned as a fresh string; nothing is cached here. A new identifier needs one more X
// line in the list, from which the declaration, the definition and the entry in AllNames all
// follow. Renaming an entry also changes the setting it is looked up by. The type holds no data
// and needs no instance.
struct GPGSNewIDs {
// Turns one list entry into one declaration: X(achievement_loyal) becomes a static function
// achievement_loyal that takes nothing and returns a string. The semicolon belongs to the macro
// because the list puts nothing but spaces between its entries. Since the name is used both as a
// function name and, in the definitions, as quoted text, an entry must be a valid C++ identifier.
#define DT_GPGS_DECLARE(n) static std::string n();
    // The list macro itself stays defined after this header because the definitions and the name
    // table expand it again, whereas the helper passed to it is dropped at once. A name entered
    // twice stops the build here, as a class cannot declare the same member function twice. Every
    // entry but the last needs its trailing backslash, or the list ends early.
    DT_GPGS_IDS(DT_GPGS_DECLARE)
#undef DT_GPGS_DECLARE

    // Every identifier's name, in the order above.
    static const std::vector<std::string_view>& AllNames();
};

}  // namespace dt
