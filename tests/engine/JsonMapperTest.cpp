// JSON texts mapped onto records: names, defaults, wrong types, arrays, nesting and the Items wrapper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/io/JsonMapper.h"
#include "tests/support/TestEnv.h"

using namespace engine;

namespace {

// One MapJson serves both directions: FromJsonItems fills the members through it and ToJsonItems
// writes them from it. A member without a Field call would be neither read nor written.
struct AdsPriorityFillData {
    std::string _CountryName;
    std::vector<std::string> _NetworkName;
    std::vector<int> _PriorityAndroid, _PriorityiOS, _AndroidRam, _iOSRam;
    std::vector<std::string> _AndroidOS, _iOSOS;
    void MapJson(JsonFields& f) {
        f.Field("_CountryName", _CountryName);
        f.Field("_NetworkName", _NetworkName);
        f.Field("_PriorityAndroid", _PriorityAndroid);
        f.Field("_PriorityiOS", _PriorityiOS);
        f.Field("_AndroidRam", _AndroidRam);
        f.Field("_iOSRam", _iOSRam);
        f.Field("_AndroidOS", _AndroidOS);
        f.Field("_iOSOS", _iOSOS);
    }
};

struct Provider {
    // The initialiser of flag is what a list element gets when its object does not name the field.
    std::string adProviderId, flag = "off";
    void MapJson(JsonFields& f) {
        f.Field("adProviderId", adProviderId);
        f.Field("flag", flag);
    }
};
struct AdObject {
    std::string objectId;
    std::vector<Provider> adproviders;
    void MapJson(JsonFields& f) {
        f.Field("objectId", objectId);
        f.Field("adproviders", adproviders);
    }
};
struct Scene {
    std::string sceneId;
    std::vector<AdObject> objects;
    void MapJson(JsonFields& f) {
        f.Field("sceneId", sceneId);
        f.Field("objects", objects);
    }
};
struct Info {
    std::string gameId, platform;
    std::vector<Scene> scenes;
    void MapJson(JsonFields& f) {
        f.Field("gameId", gameId);
        f.Field("platform", platform);
        f.Field("scenes", scenes);
    }
};
// The defaults -1 and "none" differ from the values in the test texts, so a field that was read
// can be told from one that was left alone.
struct Reply {
    int status = -1;
    std::string message = "none";
    Info json;
    void MapJson(JsonFields& f) {
        f.Field("status", status);
        f.Field("message", message);
        f.Field("json", json);
    }
};

enum class Network { Plakc = 0, Greedy = 1 };
// Has a member of each basic kind, an enum and a list of lists. Defaults such as 7 and "def" tell
// a kept value from one that was merely cleared.
struct Mixed {
    int i = 7;
    int64_t big = 0;
    float f = 1.5f;
    double d = 2.5;
    bool b = true;
    std::string s = "def";
    Network n = Network::Plakc;
    std::vector<std::vector<int>> grid;
    // Named f_ because the record has a member called f, which a parameter of that name would
    // hide.
    void MapJson(JsonFields& f_) {
        f_.Field("i", i);
        f_.Field("big", big);
        f_.Field("f", f);
        f_.Field("d", d);
        f_.Field("b", b);
        f_.Field("s", s);
        f_.Field("n", n);
        f_.Field("grid", grid);
    }
};

// Adds no set-up of its own; DtTest supplies the logs() that the tests search.
class JsonMapper_ : public dttest::DtTest {};

}  // namespace

TEST_F(JsonMapper_, BuiltInAdTableReadsThroughTheItemsWrapper) {
    const char* text =
        R"({"Items":[{"_CountryName":"DEFAULT","_NetworkName":["SUPERSONIC"],"_PriorityAndroid":[1],)"
        R"("_PriorityiOS":[1],"_AndroidRam":[0],"_iOSRam":[0],"_AndroidOS":["0.0.0"],"_iOSOS":["0.0.0"]}]})";
    auto items = JsonMapper::FromJsonItems<AdsPriorityFillData>(text);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]._CountryName, "DEFAULT");
    EXPECT_EQ(items[0]._NetworkName, std::vector<std::string>{"SUPERSONIC"});
    EXPECT_EQ(items[0]._PriorityAndroid, std::vector<int>{1});
    EXPECT_EQ(items[0]._AndroidRam, std::vector<int>{0});
    EXPECT_EQ(items[0]._AndroidOS, std::vector<std::string>{"0.0.0"});
    // And back: the same wrapper, which reads again to the same rows.
    auto again = JsonMapper::FromJsonItems<AdsPriorityFillData>(JsonMapper::ToJsonItems(items));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]._iOSOS, items[0]._iOSOS);
    // The wrapper does not depend on records: a list of plain numbers goes under Items in the same
    // way.
    EXPECT_EQ(JsonMapper::ToJsonItems(std::vector<int>{1, 2}), R"({"Items":[1,2]})");
    // No wrapper, broken text: no items.
    EXPECT_TRUE(JsonMapper::FromJsonItems<int>("[1,2]").empty());
    EXPECT_TRUE(JsonMapper::FromJsonItems<int>("{\"Items\":").empty());
}

// Follows one value through four levels, from reply to scene to object to provider. Names that no
// record asks for, such as "extra", are passed over.
TEST_F(JsonMapper_, NestedRecordsAndArraysMapByName) {
    const char* text = R"({"status":1,"json":{"gameId":"g","platform":"android","scenes":[
        {"sceneId":"menu","objects":[{"objectId":"banner","adproviders":[
            {"adProviderId":"a","flag":"off"},{"adProviderId":"b","flag":"on"},{"adProviderId":"c"}]}]},
        {"sceneId":"empty"}]},"extra":{"ignored":[1,2,3]}})";
    auto reply = JsonMapper::FromJson<Reply>(text);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 1);
    EXPECT_EQ(reply->message, "none");  // absent keeps the default
    ASSERT_EQ(reply->json.scenes.size(), 2u);
    const auto& providers = reply->json.scenes[0].objects.at(0).adproviders;
    ASSERT_EQ(providers.size(), 3u);
    EXPECT_EQ(providers[1].adProviderId, "b");
    EXPECT_EQ(providers[1].flag, "on");
    // The third provider names no flag, so it gets "off" from a fresh Provider and not the "on" of
    // the element before it.
    EXPECT_EQ(providers[2].flag, "off");
    EXPECT_TRUE(reply->json.scenes[1].objects.empty());
    // Missing and unknown names are both ordinary input, so nothing is logged for them.
    EXPECT_TRUE(logs().Lines().empty());
}

// A value that does not fit its field costs only that field: the problem is logged, the default
// stays, and the caller still gets a record. There is no conversion between kinds, so "5" is not
// an integer, true is not a number and 1 is not a bool.
TEST_F(JsonMapper_, WrongTypesAreLoggedAndKeepTheirDefaults) {
    auto m = JsonMapper::FromJson<Mixed>(
        R"({"i":"5","big":1e30,"f":"x","d":true,"b":1,"s":5,"n":1,"grid":[[1,2],"no",[3.0, 2.5],null]})");
    ASSERT_TRUE(m);
    Mixed def;
    EXPECT_EQ(m->i, def.i);
    EXPECT_EQ(m->big, def.big);
    EXPECT_EQ(m->f, def.f);
    EXPECT_EQ(m->d, def.d);
    EXPECT_EQ(m->b, def.b);
    EXPECT_EQ(m->s, def.s);
    EXPECT_EQ(m->n, Network::Greedy);  // enums travel as their numbers
    // Bad elements keep the array's shape and a default element.
    ASSERT_EQ(m->grid.size(), 4u);
    EXPECT_EQ(m->grid[0], (std::vector<int>{1, 2}));
    EXPECT_TRUE(m->grid[1].empty());
    // 3.0 is written as a float but is whole, so it reads as 3. 2.5 would lose its fraction, so
    // its slot stays 0 and the log names it as grid[2][1].
    EXPECT_EQ(m->grid[2], (std::vector<int>{3, 0}));
    EXPECT_TRUE(m->grid[3].empty());
    EXPECT_TRUE(logs().ContainsSubstring("field i expects an integer but holds string"));
    EXPECT_TRUE(logs().ContainsSubstring("field s expects a string but holds number"));
    EXPECT_TRUE(logs().ContainsSubstring("field grid[1] expects an array"));
    EXPECT_TRUE(logs().ContainsSubstring("field grid[2][1] holds 2.5"));
    EXPECT_TRUE(logs().ContainsSubstring("field big holds"));

    // These are the accepted borders: -9000000000 needs 64 bits and gets them in big, a whole 2 is
    // fine for a float, and null is treated like an absent field.
    auto ok = JsonMapper::FromJson<Mixed>(R"({"i":-3,"big":-9000000000,"f":2,"d":0.25,"b":false,"s":null})");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->i, -3);
    EXPECT_EQ(ok->big, -9000000000LL);
    EXPECT_EQ(ok->f, 2.0f);
    EXPECT_EQ(ok->d, 0.25);
    EXPECT_FALSE(ok->b);
    EXPECT_EQ(ok->s, "def");  // null keeps the default
    auto outOfRange = JsonMapper::FromJson<Mixed>(R"({"i":2147483648})");
    // 2147483648 is one more than a 32-bit int can hold. The default 7 stays, where a plain cast
    // could have given a negative number.
    EXPECT_EQ(outOfRange->i, 7);
}

// Unlike a bad field, a bad text as a whole gives an empty result, so callers must test the result
// before using it.
TEST_F(JsonMapper_, TextsThatAreNotObjectsOrTooDeepGiveNothing) {
    EXPECT_FALSE(JsonMapper::FromJson<Reply>(""));
    EXPECT_FALSE(JsonMapper::FromJson<Reply>("{\"status\":"));
    EXPECT_FALSE(JsonMapper::FromJson<Reply>("[1]"));
    EXPECT_FALSE(JsonMapper::FromJson<Reply>("\"text\""));
    EXPECT_TRUE(logs().ContainsSubstring("not valid JSON"));
    EXPECT_TRUE(logs().ContainsSubstring("expected a JSON object"));
    // The brackets balance, so depth is the only reason for the refusal: 200 arrays inside one
    // object.
    std::string deep = "{\"json\":" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_FALSE(JsonMapper::FromJson<Reply>(deep));
    EXPECT_TRUE(logs().ContainsSubstring("nests deeper"));
    // Brackets inside strings do not count toward the depth.
    auto quoted = JsonMapper::FromJson<Reply>("{\"message\":\"" + std::string(200, '[') + "\\\"\"}");
    ASSERT_TRUE(quoted);
    // The escaped quote after the brackets belongs to the string, so the value is 200 brackets and
    // one quote.
    EXPECT_EQ(quoted->message, std::string(200, '[') + "\"");
}

// FromJson starts from a fresh record, while FromJsonOverwrite works on the one it is given. The
// message therefore stays "kept" and does not go back to the default "none".
TEST_F(JsonMapper_, OverwriteKeepsFieldsTheTextDoesNotName) {
    Reply r;
    r.status = 5;
    r.message = "kept";
    ASSERT_TRUE(JsonMapper::FromJsonOverwrite(R"({"status":9})", r));
    EXPECT_EQ(r.status, 9);
    EXPECT_EQ(r.message, "kept");
    Mixed m;
    // Rows of unequal length, to show that the round trip keeps the shape of the inner lists.
    m.grid = {{1}, {2, 3}};
    auto back = JsonMapper::FromJson<Mixed>(JsonMapper::ToJson(m));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->grid, m.grid);
    EXPECT_EQ(back->s, "def");
    EXPECT_EQ(back->f, 1.5f);
    EXPECT_EQ(JsonMapper::ToJson(Provider{"x", "on"}), R"({"adProviderId":"x","flag":"on"})");
    m.f = 0.1f;
    // Widened to a double, 0.1f would print as 0.10000000149011612. The comma in the search text
    // makes sure that no further digits follow 0.1.
    EXPECT_NE(JsonMapper::ToJson(m).find(R"("f":0.1,)"), std::string::npos) << JsonMapper::ToJson(m);
}

namespace {
// A record declared by its member list, as save records are.
struct Level {
    std::string name;
    int cost = 0;
    // Describe is static and hands over member pointers, so it needs no record at hand; the
    // visitor V decides what to do with each name and member.
    template <class V>
    static void Describe(V& v) {
        v.Member("name", &Level::name);
        v.Member("cost", &Level::cost);
    }
    bool operator==(const Level&) const = default;
};
struct Item {
    std::string Name = "Upgrades";
    std::vector<Level> levels;
    template <class V>
    static void Describe(V& v) {
        v.Member("Name", &Item::Name);
        v.List("levels", &Item::levels);  // a List`1 in save files, a plain array here
    }
    bool operator==(const Item&) const = default;
};
}  // namespace

TEST_F(JsonMapper_, MemberListsMapLikeFieldsBothWays) {
    auto item = JsonMapper::FromJson<Item>(R"({"levels":[{"name":"a","cost":5},{"cost":"x"}]})");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, "Upgrades");
    // The second level names no name and has a string for its cost, so both members keep their
    // defaults and only the cost is logged.
    EXPECT_EQ(item->levels, (std::vector<Level>{{"a", 5}, {"", 0}}));
    EXPECT_TRUE(logs().ContainsSubstring("field levels[1].cost expects an integer"));
    // Keys come out sorted, not in the order of Describe: cost stands before name although name is
    // listed first, and the capital N of Name sorts before levels.
    EXPECT_EQ(JsonMapper::ToJson(*item),
              R"({"Name":"Upgrades","levels":[{"cost":5,"name":"a"},{"cost":0,"name":""}]})");
    EXPECT_EQ(JsonMapper::FromJson<Item>(JsonMapper::ToJson(*item)), item);
}
