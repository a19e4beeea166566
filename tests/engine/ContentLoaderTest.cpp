/*
 * Loads scenes and templates from JSON text and checks the objects that come out, together with
 * the log lines for content that is refused. The fixture registers the component types and a
 * content folder first, since a load looks up both by name. A test then writes the template files
 * it needs, loads a scene through the driver or instantiates a template, and finds the results by
 * object name. Bad content is expected to cost only the part it sits in, so many checks look for a
 * healthy neighbour as well as for the message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/ContentSource.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Templates.h"
#include "tests/engine/Probes.h"
#include "tests/support/ContentBombs.h"
#include "tests/support/Driver.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using probes::Probe;

namespace loadertest {

// Content spells these values as strings, which ENGINE_ENUM pairs with the enumerators by
// position, so both lists must keep the same order.
enum class Mode { Idle, Run, Hide };
ENGINE_ENUM(Mode, "Idle", "Run", "Hide")

struct Reward {
    std::string name;
    int coins = 0;
    std::vector<float> multipliers;
    // A record has no id or component type of its own; this field list is what lets the loader
    // fill it inside a component, alone or as a list element.
    static void Reflect(RecordBuilder<Reward>& r) {
        r.Field("name", &Reward::name);
        r.Field("coins", &Reward::coins);
        r.Field("multipliers", &Reward::multipliers);
    }
};

class Everything : public Component {
    ENGINE_COMPONENT(Everything, Component)
    static void Reflect(TypeBuilder<Everything>& t) {
        // The strings are the keys used in the JSON. A member left out here would be reported as
        // an unknown field when a scene sets it.
        t.Field("_Flag", &Everything::_Flag)
            .Field("_Count", &Everything::_Count)
            .Field("_Speed", &Everything::_Speed)
            .Field("_Title", &Everything::_Title)
            .Field("_Mode", &Everything::_Mode)
            .Field("_Modes", &Everything::_Modes)
            .Field("_Size", &Everything::_Size)
            .Field("_Offset", &Everything::_Offset)
            .Field("_Rect", &Everything::_Rect)
            .Field("_Tint", &Everything::_Tint)
            .Field("_Turn", &Everything::_Turn)
            .Field("_Levels", &Everything::_Levels)
            .Field("_Reward", &Everything::_Reward)
            .Field("_Rewards", &Everything::_Rewards)
            .Field("_Target", &Everything::_Target)
            .Field("_Probe", &Everything::_Probe)
            .Field("_Probes", &Everything::_Probes)
            .Field("_Popup", &Everything::_Popup)
            .Field("_Clip", &Everything::_Clip);
    }
    bool _Flag = false;
    int _Count = 0;
    float _Speed = 0;
    std::string _Title;
    Mode _Mode = Mode::Idle;
    std::vector<Mode> _Modes;
    glm::vec2 _Size{0};
    glm::vec3 _Offset{0};
    glm::vec4 _Rect{0};
    Color _Tint;
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat _Turn{1, 0, 0, 0};
    std::vector<int> _Levels;
    Reward _Reward;
    std::vector<Reward> _Rewards;
    Ref<GameObject> _Target;
    Ref<Probe> _Probe;
    std::vector<Ref<Probe>> _Probes;
    TemplateRef _Popup;
    AssetRef _Clip;
    // Field values must be in place before the creation hook.
    int countSeenInAwake = -1;
    // Copies the count as Awake sees it. The starting value -1 tells "Awake never ran" apart from
    // "Awake ran before the fields were set", which would leave 0.
    void Awake() override { countSeenInAwake = _Count; }
};

}  // namespace loadertest

using loadertest::Everything;
using loadertest::Mode;

class Loader : public dttest::DtTest {
protected:
    // The base class is built before the driver, so the world handed over here already exists.
    Loader() : driver(world) {
        probes::Reset();
        ComponentRegistry::Register<Probe>();
        ComponentRegistry::Register<Everything>();
        root = env.DataDir() + "/content";
        std::filesystem::create_directories(root + "/templates");
        // The folder must exist and the types be registered before a test loads anything; the
        // source is added to Content as a whole, not to this fixture, and so has to be taken out
        // again.
        Content::AddSource(std::make_shared<FolderSource>(root));
    }
    ~Loader() override {
        // Removes the source by the same root string it was built with; otherwise it would stay
        // registered for the next test.
        Content::RemoveSource(root);
        probes::Reset();
    }
    void WriteTemplate(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the next line can load it. The file name without .json is the template's name.
        std::ofstream(root + "/templates/" + name + ".json") << text;
    }
    std::string root;
    dttest::Driver driver;
};

// Holder comes first and points at ids 10 and 11, which appear only later in the text, so
// references can be resolved only once all objects exist.
TEST_F(Loader, ReadsEveryFieldKindAndResolvesReferencesInASecondPass) {
    driver.LoadSceneText(R"({"objects": [
      {"id": 1, "name": "Holder", "components": [{"type": "Everything", "id": 2,
        "_Flag": true, "_Count": 42, "_Speed": 2.5, "_Title": "Go", "_Mode": "Hide", "_Modes": ["Run", "Idle"],
        "_Size": [1, 2], "_Offset": {"x": 1, "y": 2, "z": 3}, "_Rect": [1, 2, 3, 4], "_Tint": "#FF000080",
        "_Turn": [0, 90, 0], "_Levels": [1, 2, 3],
        "_Reward": {"name": "gold", "coins": 5, "multipliers": [1.5, 2]},
        "_Rewards": [{"name": "a", "coins": 1}, {"name": "b", "coins": 2}],
        "_Target": {"ref": 10}, "_Probe": 11, "_Probes": [11, 10],
        "_Popup": "PfEnergyPopup", "_Clip": "click"}]},
      {"id": 10, "name": "Later", "components": [{"type": "Probe", "id": 11, "_label": "later"}]}]})");
    auto* e = driver.Get<Everything>("Holder");
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->_Flag);
    EXPECT_EQ(e->_Count, 42);
    EXPECT_EQ(e->countSeenInAwake, 42);
    EXPECT_FLOAT_EQ(e->_Speed, 2.5f);
    EXPECT_EQ(e->_Title, "Go");
    EXPECT_EQ(e->_Mode, Mode::Hide);
    EXPECT_EQ(e->_Modes, (std::vector<Mode>{Mode::Run, Mode::Idle}));
    EXPECT_EQ(e->_Size, glm::vec2(1, 2));
    EXPECT_EQ(e->_Offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(e->_Rect, glm::vec4(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(e->_Tint.r, 1.f);
    // The last two hex digits are alpha: 0x80 is 128 of 255, about 0.502, hence the tolerance
    // around 0.5.
    EXPECT_NEAR(e->_Tint.a, 0.5f, 0.01f);
    // The three numbers in the content are Euler angles in degrees; the quaternion is turned back
    // into angles to compare the 90 about y.
    EXPECT_NEAR(Quaternion::ToEuler(e->_Turn).y, 90.f, 1e-3f);
    EXPECT_EQ(e->_Levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(e->_Reward.coins, 5);
    EXPECT_EQ(e->_Reward.multipliers, (std::vector<float>{1.5f, 2.f}));
    EXPECT_EQ(e->_Rewards.size(), 2u);
    EXPECT_EQ(e->_Rewards[1].name, "b");
    GameObject* later = driver.Find("Later");
    // References come in two spellings, {"ref": 10} here and the bare number 11 for _Probe, and
    // both must resolve.
    EXPECT_EQ(e->_Target.Get(), later);
    EXPECT_EQ(e->_Probe.Get(), later->GetComponent<Probe>());
    ASSERT_EQ(e->_Probes.size(), 2u);
    EXPECT_EQ(e->_Probes[1].Get(), later->GetComponent<Probe>());  // by object id: first of the type
    // The reference keeps the name as written; this test writes no such template and still expects
    // an empty log below.
    EXPECT_EQ(e->_Popup.name, "PfEnergyPopup");
    EXPECT_EQ(e->_Clip.name, "click");
    EXPECT_TRUE(logs().Lines().empty());
}

// Each case puts one faulty object in front of "Fine", so the loader has to get past the fault to
// create it.
TEST_F(Loader, SkipsAndLogsWhatIsWrongAndLoadsTheRest) {
    struct Case {
        const char* object;
        const char* logPart;
    };
    const Case cases[] = {
        {R"({"name": "Broken", "children": 5})", "object 'Broken': children is not a list (skipped)"},
        {R"("just text")", "not an object (skipped)"},
        {R"({"name": "U", "components": [{"type": "NoSuchType"}]})", "unknown component type 'NoSuchType'"},
        {R"({"name": "F", "components": [{"type": "Probe", "_nope": 1}]})", "unknown field '_nope'"},
        {R"({"name": "W", "components": [{"type": "Probe", "_count": "many"}]})",
         "_count: expected an integer"},
        {R"({"name": "D", "components": [{"type": "Probe", "_target": 999}]})", "dangling reference 999"},
        {R"({"name": "E", "components": [{"type": "Everything", "_Mode": "Fly"}]})",
         "unknown enum member 'Fly'"},
        {R"({"name": "T", "template": "NoSuchTemplate"})", "template 'NoSuchTemplate' is missing"},
        {R"({"name": "L", "layer": 40})", "layer must be 0..31"},
    };
    for (const Case& c : cases) {
        // Cleared per case, so that a message from an earlier one cannot satisfy the check.
        logs().Clear();
        std::string text = std::string(R"({"objects": [)") + c.object + R"(, {"name": "Fine"}]})";
        Scene* s = driver.LoadSceneText(text);
        ASSERT_NE(s, nullptr) << c.object;
        EXPECT_TRUE(logs().ContainsSubstring(c.logPart)) << c.object;
        EXPECT_NE(driver.Find("Fine"), nullptr) << c.object;
    }
    // Text that does not parse has no remainder to load, so only the message is checked.
    logs().Clear();
    driver.LoadSceneText("{not json");
    EXPECT_TRUE(logs().ContainsSubstring("not valid JSON"));
}

TEST_F(Loader, TemplatesInstantiateByNameAndSceneInstancesOverrideFields) {
    WriteTemplate("PfThing", R"({"objects": [{"name": "Whatever", "id": 1,
        "components": [{"type": "Probe", "_label": "thing", "_count": 1, "_target": 2}],
        "children": [{"name": "Part", "id": 2}]}]})");
    GameObject* a = Instantiate(TemplateRef{"PfThing"});
    ASSERT_NE(a, nullptr);
    // The clone is named after the template, not after the "Whatever" its root object carries in
    // the file.
    EXPECT_EQ(a->name, "PfThing(Clone)");
    auto* p = a->GetComponent<Probe>();
    // Id 2 is the child in the same template, so the reference must lead to this copy's own Part.
    EXPECT_EQ(p->_target.Get(), a->transform()->Find("Part")->gameObject());
    EXPECT_EQ(probes::Only("Awake"), (std::vector<std::string>{"thing.Awake"}));
    EXPECT_TRUE(Templates::Exists("PfThing"));
    EXPECT_EQ(Instantiate(TemplateRef{"PfNone"}), nullptr);

    // A component listed on a template instance changes the template's component of that type:
    // _count goes from 1 to 9, _label stays "thing", and no second Probe is added.
    driver.LoadSceneText(R"({"objects": [{"template": "PfThing", "name": "Placed",
        "components": [{"type": "Probe", "_count": 9}]}]})");
    auto* placed = driver.Get<Probe>("Placed");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->_count, 9);
    EXPECT_EQ(placed->_label, "thing");
    EXPECT_EQ(placed->gameObject()->GetComponents<Probe>().size(), 1u);
}

TEST_F(Loader, ATemplateThatContainsItselfIsRefused) {
    WriteTemplate("PfLoop", R"({"objects": [{"name": "L", "children": [{"template": "PfLoop"}]}]})");
    // The outer copy is still built; only the nested one is refused, which leaves it without
    // children.
    GameObject* g = Instantiate(TemplateRef{"PfLoop"});
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->transform()->childCount(), 0);
    EXPECT_TRUE(logs().ContainsSubstring("contains itself"));
}

int ErrorLines(const CapturingLogSink& sink) {
    int n = 0;
    // The comparison adds 1 for an error and 0 for other levels, so warnings do not count.
    for (const auto& l : sink.Lines()) n += l.level == LogLevel::Error;
    return n;
}

// The bomb and the chain: one line each, the rest of the scene loads, the template stays refused.
TEST_F(Loader, TemplateBombsAndChainsAreRefusedWithOneLine) {
    struct Case {
        std::map<std::string, std::string> templates;
        std::string first;
        const char* line;
    };
    const Case cases[] = {
        {dttest::BombTemplates(), "Bomb0", "more than 100000 objects in one load, template copies included"},
        {dttest::ChainTemplates(), "Chain0", "is nested more than 16 templates deep (refused)"},
    };
    for (const Case& c : cases) {
        for (auto& [name, text] : c.templates) WriteTemplate(name, text);
        logs().Clear();
        // The raw string stops right after an opening quote and the next one starts with the
        // closing quote, so c.first lands between them as the template name.
        Scene* s = driver.LoadSceneText(R"({"objects": [{"name": "Before"}, {"template": ")" + c.first +
                                        R"(", "name": "Hostile"}, {"name": "After"}]})");
        ASSERT_NE(s, nullptr) << c.first;
        EXPECT_NE(driver.Find("Before"), nullptr) << c.first;
        EXPECT_NE(driver.Find("After"), nullptr) << c.first;
        EXPECT_EQ(driver.Find("Hostile"), nullptr) << c.first;
        EXPECT_EQ(ErrorLines(logs()), 1) << c.first;
        EXPECT_TRUE(logs().ContainsSubstring(c.line)) << c.first;
        // Refused for the world: asked again, nothing is built and nothing more is said.
        logs().Clear();
        EXPECT_EQ(Instantiate(TemplateRef{c.first}), nullptr) << c.first;
        EXPECT_EQ(ErrorLines(logs()), 0) << c.first;
    }
    // Objects of the scene itself count with the copies: the budget is per load, not per file.
    WriteTemplate("PfHundred", [] {
        std::string kids;
        // The comma goes before every entry but the first. 99 children and their parent make a
        // template of 100 objects.
        for (int i = 0; i < 99; ++i) kids += std::string(i ? "," : "") + R"({"name": "k"})";
        return R"({"objects": [{"name": "h", "children": [)" + kids + "]}]}";
    }());
    std::string many;
    // 1001 copies of 100 objects make 100100, just over the limit; 1000 copies would reach exactly
    // 100000 and not exceed it.
    for (int i = 0; i < 1001; ++i) many += std::string(i ? "," : "") + R"({"template": "PfHundred"})";
    logs().Clear();
    driver.LoadSceneText(R"({"objects": [)" + many + "]}");
    EXPECT_EQ(logs().Lines().size(), 1u);
    EXPECT_TRUE(logs().ContainsSubstring("more than 100000 objects"));
    EXPECT_EQ(Templates::Exists("PfHundred"), true) << "the template itself was within bounds";
    // Unlike the bomb, this template stays usable after the failed load, because the scene broke
    // the budget and not the template.
    EXPECT_NE(Instantiate(TemplateRef{"PfHundred"}), nullptr);
}

TEST_F(Loader, LongNamesAreShortenedInLogLines) {
    std::string longName(5000, 'x');
    // The fault sits in the innermost object: with 20 parents around it, the names on its path
    // alone come to 21 times 5000 characters.
    std::string deep = R"({"name": ")" + longName + R"(", "layer": 99})";
    for (int i = 0; i < 20; ++i) deep = R"({"name": ")" + longName + R"(", "children": [)" + deep + "]}";
    driver.LoadSceneText(R"({"objects": [)" + deep + R"(, {"template": ")" + longName + R"("}]})");
    // Without a line in the log the loop below would pass without checking anything.
    ASSERT_FALSE(logs().Lines().empty());
    for (const auto& l : logs().Lines()) EXPECT_LT(l.text.size(), 800u) << l.text.substr(0, 200);
    EXPECT_TRUE(logs().ContainsSubstring("layer must be 0..31"));
}

TEST_F(Loader, BoundsOnNestingAndNames) {
    std::string deep = R"({"name": "n"})";
    // Wraps the object 70 times, giving 71 levels of scene objects with no template involved.
    for (int i = 0; i < 70; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
    driver.LoadSceneText(R"({"objects": [)" + deep + "]}");
    EXPECT_TRUE(logs().ContainsSubstring("nested too deeply"));
    // Template names become file names below the content folder, so path separators are rejected,
    // while spaces, underscores, hyphens and digits are fine.
    EXPECT_FALSE(Content::IsValidName("../secret"));
    EXPECT_FALSE(Content::IsValidName("a/b"));
    EXPECT_TRUE(Content::IsValidName("Pf Energy_Popup-2"));
}

TEST_F(Loader, ATransformKindFromContentReplacesTheTransformAndCopiesWithInstantiate) {
    // Registered here because the fixture does not do it; without it the load would meet an
    // unknown component type.
    ComponentRegistry::Register<probes::PanelTransform>();
    driver.LoadSceneText(R"({"objects": [{"name": "Panel", "id": 1,
        "components": [{"type": "PanelTransform", "id": 2, "_width": 5, "localPosition": [1, 0, 0]},
                       {"type": "Probe", "_target": 1}],
        "children": [{"name": "Label"}]}]})");
    GameObject* panel = driver.Find("Panel");
    // The content lists the transform among the components, yet it must become the object's one
    // transform, with the child attached to it.
    auto* rect = dynamic_cast<probes::PanelTransform*>(panel->transform());
    ASSERT_NE(rect, nullptr);
    EXPECT_FLOAT_EQ(rect->_width, 5.f);
    EXPECT_EQ(rect->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(driver.Find("Panel/Label")->transform()->parent(), rect);

    GameObject* copy = Instantiate(panel);
    auto* copyRect = dynamic_cast<probes::PanelTransform*>(copy->transform());
    ASSERT_NE(copyRect, nullptr);
    EXPECT_FLOAT_EQ(copyRect->_width, 5.f);
    // The original's Probe targets its own object, id 1; in the copy that reference must point at
    // the copy and not back at the original.
    EXPECT_EQ(copy->GetComponent<Probe>()->_target.Get(), copy);
    EXPECT_EQ(copy->transform()->childCount(), 1);
}
