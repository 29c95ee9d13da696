// A skin, pose or sprite picture that may change with time.
#pragma once

#include "core/bytes.h"
#include "core/error.h"
#include "core/math.h"

#include <vector>

template <typename T>
struct Animation {
    std::vector<T> steps;         // never empty
    std::vector<float> intervals; // when each step ends, all above 0; empty for a single step

    // Takes any time, even NaN.
    const T& At(float time) const
    {
        if (intervals.empty())
            return steps.front();
        const float cycle = intervals.back();
        const float phase = time - static_cast<float>(ToInt(time / cycle)) * cycle;
        size_t step = 0;
        while (step + 1 < steps.size() && !(intervals[step] > phase))
            step++;
        return steps[step];
    }

    // Reads a group's intervals, and then a step for each. `loader` names the caller in an error.
    template <typename ReadStep>
    void ReadGroup(ByteReader& reader, int count, const char* loader, ReadStep read_step)
    {
        Require(count > 0, "a group is empty");
        intervals = reader.ReadArray<float>(count);
        for (const float interval : intervals) {
            if (!(interval > 0))
                Sys_Error("%s: interval<=0", loader);
        }
        for (int i = 0; i < count; i++)
            steps.push_back(read_step());
    }
};
