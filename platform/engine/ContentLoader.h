// ContentLoader: builds objects from a scene or template document:
//   {"objects": [ {"id": 1, "name": "Root", "tag": "Player", "layer": 0, "active": true,
//                  "components": [ {"type": "Transform", "localPosition": [0, 1, 0]},
//                                  {"type": "Door", "id": 2, "enabled": true, "_Count": 3,
//                                   "_Target": {"ref": 1}} ],
//                  "children": [ ... ] },
//                {"template": "PfDoor", "id": 7, "name": "Door 2",
//                 "components": [ {"type": "Door", "_Count": 5} ]} ]}
// A component lists its fields by their own names (or inside "fields"). References are ids
// within the file; templates and assets are names. Two passes: create everything, then resolve
// references. Anything wrong (unknown type or field, wrong value type, dangling reference, sizes
// over a bound, a broken object) is skipped and logged; loading goes on.
// One budget spans a load and every template it loads on the way: objects (copies made from a
// template count with every object they hold) and the nesting of template loads. What exceeds it
// is refused with one line; a template that lost a part to a bound is refused whole and stays so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
class Scene;

class ContentLoader {
public:
    static constexpr size_t kMaxObjects = 100000;  // per load, template copies included
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxComponents = 256;
    static constexpr int kMaxTemplateDepth = 16;  // templates loading templates
    static constexpr size_t kMaxLogText = 160;    // names and paths in log lines

    // The bounds of the running load, shared with the templates it loads.
    struct Budget {
        size_t objects = 0;
        int templateDepth = 0;
        size_t refused = 0;  // parts left out for a bound
        bool objectsLogged = false;
        bool depthLogged = false;
    };
    // Opens a budget unless a load is running; the outermost scope owns it.
    class BudgetScope {
    public:
        BudgetScope();
        ~BudgetScope();
        BudgetScope(const BudgetScope&) = delete;
        BudgetScope& operator=(const BudgetScope&) = delete;
        Budget& budget() { return *mBudget; }

    private:
        Budget* mBudget;
        bool mOwner;
    };

    // Untrusted text shortened for a log line (the end kept, "..." in front).
    static std::string LogText(std::string_view text);

    // Builds the document's objects as roots of `scene`, inactive: no hook runs until the caller
    // activates them (WorldInternal::ActivateRoots). `label` names the file in log lines.
    static std::vector<GameObject*> Build(std::string_view text, const std::string& label, Scene* scene);
    static std::vector<GameObject*> BuildJson(const nlohmann::json& doc, const std::string& label,
                                              Scene* scene);
};

}  // namespace engine
