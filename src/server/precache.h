// The names of a level's models or sounds, which messages refer to by index.
#pragma once

#include "core/text.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Index 0 is the empty name.
class PrecacheList {
public:
    int Size() const { return static_cast<int>(names_.size()); }

    // From index 1 on.
    std::span<const std::string> Names() const { return std::span(names_).subspan(1); }

    std::optional<int> Find(std::string_view name) const
    {
        const auto found = indexes_.find(name);
        return found == indexes_.end() ? std::nullopt : std::optional(found->second);
    }

    // Returns whether the name is new.
    bool Add(std::string_view name)
    {
        const bool added = indexes_.try_emplace(std::string(name), Size()).second;
        if (added)
            names_.emplace_back(name);
        return added;
    }

private:
    std::vector<std::string> names_{""};
    std::unordered_map<std::string, int, StringHash, std::equal_to<>> indexes_{{"", 0}};
};

// 0 for the empty name. A name that was not precached is fatal.
int SV_ModelIndex(std::string_view name);
