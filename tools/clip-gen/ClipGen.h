// ClipGen: writes animation clips from a compact description of poses and timings, so clips are
// authored without typing every key. One description holds any number of clips:
//
//   clip Walk length 1 loop              # name, seconds, optional loop
//   rot Hips/LegL x 0:25 0.5:-25 1:25    # property, path, channel, time:value keys (seconds)
//   pos Hips y 0:1 0.25:1.05 linear      # "linear" gives straight segments, else flat (eased) keys
//   event 0.25 cbSFXEventReceiver string FOOTSTEP   # normalised time, function, optional argument
//
// Properties: pos, rot (Euler degrees), scale, active, alpha, color, fill, anchor (anchored
// position), size (size delta); "-" is the clip's own object. A "#" starts a comment.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace clipgen {

struct GeneratedClip {
    std::string name;
    nlohmann::json json;  // the clip asset
};

// False with `error` naming the line when the description is malformed.
bool Generate(const std::string& description, std::vector<GeneratedClip>& out, std::string& error);

}  // namespace clipgen
