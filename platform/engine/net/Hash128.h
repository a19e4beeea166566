// Hash128: a 128-bit content hash (MD5 of the bytes), the key of a bundle in the manifest and in
// the download cache. Written as 32 lowercase hex digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Hash128 {
public:
    Hash128() = default;
    static Hash128 Compute(std::span<const uint8_t> bytes);
    static Hash128 Compute(std::string_view text);
    // Exactly 32 hex digits (either case); anything else is empty.
    static std::optional<Hash128> Parse(std::string_view hex);

    std::string ToString() const;
    // The all-zero hash stands for "no hash".
    bool isValid() const;
    const std::array<uint8_t, 16>& bytes() const { return mBytes; }

    bool operator==(const Hash128&) const = default;

private:
    std::array<uint8_t, 16> mBytes{};
};

}  // namespace engine
