/*
 * Checks the clip generator, which turns a line-based text description into animation clips as
 * JSON. One test regenerates the clips in the content folder and compares them, one follows a
 * small description through to evaluated curve values, and one pins the error messages. Generated
 * JSON is also loaded with AnimationClip::FromJson, so generator and engine must agree on the
 * format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/anim/AnimationClip.h"
#include "tests/support/TestEnv.h"
#include "tools/clip-gen/ClipGen.h"

using nlohmann::json;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ClipGen : public dttest::DtTest {};

}  // namespace

// Fails when the description or the generator changes without the checked-in clips being written
// again. Clips are compared as parsed JSON, so spacing and member order in the file do not matter.
TEST_F(ClipGen, CheckedInClipsAreTheGeneratorsOutput) {
    std::vector<clipgen::GeneratedClip> clips;
    std::string error;
    ASSERT_TRUE(clipgen::Generate(ReadFile(std::string(DT_SOURCE_DIR) + "/tools/clip-gen/motion.clips"),
                                  clips, error))
        << error;
    std::vector<std::string> names;
    for (const auto& c : clips) {
        names.push_back(c.name);
        std::string path = std::string(DT_SOURCE_DIR) + "/content/clips/" + c.name + ".json";
        ASSERT_TRUE(std::filesystem::exists(path)) << path << ": run clip-gen";
        EXPECT_EQ(json::parse(ReadFile(path)), c.json) << c.name << " is stale: run clip-gen";
        auto clip = engine::AnimationClip::FromJson(c.json, c.name);
        ASSERT_NE(clip, nullptr);
        // An equal count shows that the loader kept every curve the generator wrote.
        EXPECT_EQ(clip->curves.size(), c.json["curves"].size()) << c.name;
    }
    // These names are the minimum: more clips may be added, but none of these may be dropped or
    // renamed.
    for (const char* want : {"Idle", "Walk", "Run", "Death_Forward", "Death_Left", "Death_Backward",
                             "Death_Right", "Target_Rise", "Target_Fall", "Screen_Enter", "Screen_Exit"})
        EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want;
}

// The path "-" becomes an empty path, text after # is dropped, and keys get flat tangents unless
// the line ends in linear.
TEST_F(ClipGen, PosesBecomeKeysWithFlatOrLinearTangents) {
    std::vector<clipgen::GeneratedClip> clips;
    std::string error;
    ASSERT_TRUE(
        clipgen::Generate("clip Wave length 2 loop\n"
                          "rot Arm z 0:0 1:90 2:0\n"
                          "alpha - value 0:0 2:1 linear  # fades in\n"
                          "event 0.5 cbWave int 2\n",
                          clips, error))
        << error;
    ASSERT_EQ(clips.size(), 1u);
    const json& c = clips[0].json;
    EXPECT_EQ(c["length"], 2.0);
    EXPECT_TRUE(c["loop"].get<bool>());
    EXPECT_EQ(c["curves"][0]["path"], "Arm");
    EXPECT_EQ(c["curves"][0]["property"], "localRotation");
    EXPECT_EQ(c["curves"][0]["z"]["keys"][1],
              json({{"time", 1.0}, {"value", 90.0}, {"inTangent", 0.0}, {"outTangent", 0.0}}));
    EXPECT_EQ(c["curves"][1]["path"], "");
    // The linear slope is the rise over the time between the keys: (1 - 0) / (2 - 0) = 0.5.
    EXPECT_EQ(c["curves"][1]["value"]["keys"][0]["outTangent"], 0.5);
    EXPECT_EQ(c["events"][0], json({{"time", 0.5}, {"function", "cbWave"}, {"int", 2}}));
    auto clip = engine::AnimationClip::FromJson(c, "Wave");
    // Channel 2 is z. With flat tangents at both ends the curve eases from 0 to 90 evenly about
    // its middle, so half way in time it is at 45. The linear curve below reaches 0.5 at time 1 of
    // 2.
    EXPECT_FLOAT_EQ(clip->curves[0].channels[2].Evaluate(0.5f), 45.0f);
    EXPECT_FLOAT_EQ(clip->curves[1].channels[0].Evaluate(1.0f), 0.5f);
}

// The whole message is compared, so a change of wording in the generator has to be made here as
// well.
TEST_F(ClipGen, MalformedDescriptionsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers count from 1 and include the clip line. The last case has no line to blame, so
    // its message carries no number.
    const Case cases[] = {
        {"rot Arm z 0:1\n", "line 1: a clip line must come first"},
        {"clip A length 0\n", "line 1: expected: clip NAME length SECONDS [loop]"},
        {"clip A length 1\nwobble Arm x 0:1\n", "line 2: unknown property 'wobble'"},
        {"clip A length 1\nrot Arm x 0:1 zero:2\n", "line 2: bad key 'zero:2'"},
        {"clip A length 1\nrot Arm x 0.5:1 0.2:2\n", "line 2: key times must rise"},
        {"clip A length 1\nevent 0.5 cb bool 1\n", "line 2: event argument must be int, float or string"},
        {"# nothing\n", "no clips"},
    };
    for (const Case& c : cases) {
        std::vector<clipgen::GeneratedClip> clips;
        std::string error;
        EXPECT_FALSE(clipgen::Generate(c.text, clips, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
