#pragma once
// Tags as small numbers, interned once per process: the hot paths (contacts, counts) compare
// these, not strings. An object's tag is fixed when it is made.

#include <cstdint>
#include <string_view>

namespace engine {

using TagId = std::uint32_t;
inline constexpr TagId kNoSuchTag = ~TagId{0};

TagId intern_tag(std::string_view tag);
// The id of a tag already interned, or kNoSuchTag; never adds one.
TagId find_tag(std::string_view tag);

}  // namespace engine
