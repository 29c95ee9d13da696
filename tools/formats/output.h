// How the writers lay down their records: field by field, with no struct that a loader could share.
#pragma once

#include "core/bytes.h"

#include <string>

namespace formats {

inline void PutBytes(Bytes& file, ByteSpan bytes)
{
    file.insert(file.end(), bytes.begin(), bytes.end());
}

// Appends each value as a Field.
template <typename Field>
void Put(Bytes& file, auto... values)
{
    (Append(file, static_cast<Field>(values)), ...);
}

// A zero-padded field, which the name may fill completely.
inline void PutName(Bytes& file, std::string_view name, size_t width)
{
    if (name.size() > width)
        throw std::length_error("the name " + std::string(name) + " is too long");
    PutBytes(file, AsBytes(name));
    file.resize(file.size() + width - name.size());
}

} // namespace formats
