// CheckCrowdData: the load check of one NPC, run at its controller's start. Every state of the NPC
// checks its data (next states and handler targets of the same NPC, attack targets with NPC
// controllers, triggers that the NPC's graph has); the NPC needs a first state. What fails is
// logged, one line each, and skipped: the reference is cleared or the step falls back.
#pragma once

namespace dt {

class CrowdAI;

// The number of problems found.
int CheckCrowdData(CrowdAI& npc_);

}  // namespace dt
