// Reader: parses MS-NRBF bytes into an object graph (Value.h). Input is untrusted: every length,
// count, id and nesting depth is bounded, only classes the caller allows are accepted, and anything
// malformed, truncated or foreign gives an error (never an exception, a crash or an allocation the
// input size does not justify). Graphs with cycles are rejected, so results are always trees or
// DAGs of bounded depth. The result's Graph owns the whole graph: one layout per class record, shared
// by its instances, and the strings (copied, or views into the input with borrowInput).
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>

#include "platform/nrbf/Value.h"

namespace engine::nrbf {

struct ReadLimits {
    int maxDepth = 64;                  // nesting of classes and arrays in the resulting graph
    size_t maxMembers = 4096;           // per class
    size_t maxRecords = 1u << 20;       // referenceable records in one stream
    size_t maxItems = 1u << 22;         // array items in one stream (also capped by input size)
    size_t maxStringBytes = 64u << 20;  // string bytes after resolving references
};

struct ReadOptions {
    std::set<std::string, std::less<>> allowedClasses;  // exact class names, system ones included
    bool allowAnyClass = false;                         // for inspection tools only
    ReadLimits limits;
    // When set, read instead of allowedClasses (a set the caller keeps, so no copy per read).
    const std::set<std::string, std::less<>>* allowedClassesRef = nullptr;
    // Strings and names view the input instead of being copied: the caller keeps the input alive
    // (unchanged) for as long as it uses the result.
    bool borrowInput = false;
};

struct ReadResult {
    Value root;
    std::string error;  // empty on success; otherwise "at byte N: why"
    // Bytes after the end record: ignored, as the platform's own reader ignores them.
    size_t ignoredBytes = 0;
    Graph graph;  // owns root's objects, arrays, layouts and (unless borrowed) strings
    bool ok() const { return error.empty(); }
};

class Reader {
public:
    static ReadResult Read(std::span<const uint8_t> bytes, const ReadOptions& options);
};

}  // namespace engine::nrbf
