// A hash that lets a container with string keys be searched by view.
#pragma once

#include <string_view>

// Lets an unordered container with string keys be searched by view, without a copy:
// std::unordered_map<std::string, T, StringHash, std::equal_to<>>.
struct StringHash : std::hash<std::string_view> {
    using is_transparent = void;
};
