/*
 * Turns a line-based text description into JSON animation clips. Each line is split into words,
 * and its first word decides whether it opens a clip, adds an event or sets the keys of one curve
 * channel. Curve and event lines apply to the latest clip line, so the parser carries a current
 * clip and an index of that clip's curves from line to line. Parsing stops at the first error,
 * which is reported with its line number.
 */
#include "tools/clip-gen/ClipGen.h"

#include <cmath>
#include <map>
#include <sstream>

namespace clipgen {
namespace {

using nlohmann::json;

// Maps the short words of the description to the property names stored in the clip; the match is
// exact, including case.
const std::map<std::string, std::string>& Properties() {
    static const std::map<std::string, std::string> p = {
        {"pos", "localPosition"}, {"rot", "localRotation"},
        {"scale", "localScale"},  {"active", "active"},
        {"alpha", "alpha"},       {"color", "color"},
        {"fill", "fillAmount"},   {"anchor", "anchoredPosition"},
        {"size", "sizeDelta"}};
    return p;
}

// Accepts a word only if all of it is a finite number: "1.5x" fails the length check, "inf" the
// finite check, and words without a number or out of range make stof throw. On failure out may
// already have been changed.
bool ParseFloat(const std::string& s, float& out) {
    try {
        size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// Rounds away float noise so generated files stay stable.
double Tidy(double v) {
    return std::round(v * 1e5) / 1e5;
}

// Builds one channel. Linear tangents are the slopes to the neighbouring keys: for 0:1 and
// 0.25:1.05 the slope is 0.05 / 0.25 = 0.2, used as the first key's outTangent and the second's
// inTangent. Outer tangents, and all tangents of non-linear channels, stay 0. Key times must
// strictly rise, or the divisions would have a zero divisor.
json Keys(const std::vector<std::pair<float, float>>& keys, bool linear) {
    json out = json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        double in = 0, outT = 0;
        if (linear) {
            if (i > 0) in = (keys[i].second - keys[i - 1].second) / (keys[i].first - keys[i - 1].first);
            if (i + 1 < keys.size())
                outT = (keys[i + 1].second - keys[i].second) / (keys[i + 1].first - keys[i].first);
        }
        out.push_back({{"time", Tidy(keys[i].first)},
                       {"value", Tidy(keys[i].second)},
                       {"inTangent", Tidy(in)},
                       {"outTangent", Tidy(outT)}});
    }
    return {{"keys", out}};
}

}  // namespace

// Appends to out without clearing it, so after a failure it can still hold the clips parsed up to
// that point, the last one perhaps incomplete.
bool Generate(const std::string& description, std::vector<GeneratedClip>& out, std::string& error) {
    std::istringstream in(description);
    std::string line;
    int number = 0;
    // Points into out, whose elements may move when it grows, so it is set again after every
    // push_back.
    GeneratedClip* clip = nullptr;
    std::map<std::pair<std::string, std::string>, size_t> curveIndex;  // (path, property) per clip
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, even inside an event's string argument. Blank
        // lines are skipped but still counted, which keeps error line numbers right.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        if (w[0] == "clip") {
            float length = 0;
            if (w.size() < 4 || w[2] != "length" || !ParseFloat(w[3], length) || length <= 0)
                return fail("expected: clip NAME length SECONDS [loop]");
            out.push_back({w[1],
                           {{"name", w[1]},
                            {"length", length},
                            {"loop", w.size() > 4 && w[4] == "loop"},
                            {"curves", json::array()},
                            {"events", json::array()}}});
            clip = &out.back();
            // Without this, a path and property used in an earlier clip would index into the new
            // clip's empty curve list.
            curveIndex.clear();
            continue;
        }
        if (!clip) return fail("a clip line must come first");
        if (w[0] == "event") {
            float time = 0;
            if (w.size() < 3 || !ParseFloat(w[1], time))
                return fail("expected: event TIME FUNCTION [kind value]");
            json e = {{"time", time}, {"function", w[2]}};
            if (w.size() >= 5) {
                float f = 0;
                // The value is read as a float and then truncated, so "2.9" becomes 2.
                if (w[3] == "int" && ParseFloat(w[4], f))
                    e["int"] = int(f);
                else if (w[3] == "float" && ParseFloat(w[4], f))
                    e["float"] = f;
                else if (w[3] == "string")
                    e["string"] = w[4];
                else
                    return fail("event argument must be int, float or string");
            }
            clip->json["events"].push_back(e);
            continue;
        }
        auto prop = Properties().find(w[0]);
        if (prop == Properties().end()) return fail("unknown property '" + w[0] + "'");
        if (w.size() < 4) return fail("expected: PROPERTY PATH CHANNEL time:value ...");
        std::string path = w[1] == "-" ? "" : w[1];
        bool linear = false;
        std::vector<std::pair<float, float>> keys;
        for (size_t i = 3; i < w.size(); ++i) {
            // The word may stand anywhere among the keys and applies to the whole channel, not
            // just to the keys after it.
            if (w[i] == "linear") {
                linear = true;
                continue;
            }
            size_t colon = w[i].find(':');
            float t = 0, v = 0;
            if (colon == std::string::npos || !ParseFloat(w[i].substr(0, colon), t) ||
                !ParseFloat(w[i].substr(colon + 1), v))
                return fail("bad key '" + w[i] + "'");
            // Equal times are refused as well, which the slope calculation in Keys depends on.
            if (!keys.empty() && t <= keys.back().first) return fail("key times must rise");
            keys.emplace_back(t, v);
        }
        if (keys.empty()) return fail("no keys");
        // The size before the insertion is the index a new curve will get; if the pair is already
        // known, emplace keeps the old index. So "rot Hips x" and "rot Hips y" end up as two
        // channels of one curve.
        auto [it, added] =
            curveIndex.emplace(std::make_pair(path, prop->second), clip->json["curves"].size());
        if (added) clip->json["curves"].push_back({{"path", path}, {"property", prop->second}});
        // Giving the same channel twice replaces the earlier keys rather than merging them.
        clip->json["curves"][it->second][w[2]] = Keys(keys, linear);
    }
    if (out.empty()) {
        error = "no clips";
        return false;
    }
    return true;
}

}  // namespace clipgen
