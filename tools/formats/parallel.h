// Spreads independent jobs over the processor's cores.
#pragma once

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace formats {

// Calls `job(0)` to `job(count - 1)` in no fixed order, and passes on what one of them throws.
void ParallelFor(size_t count, const auto& job)
{
    std::atomic<size_t> next = 0;
    const auto work = [&] {
        for (size_t index = next++; index < count; index = next++)
            job(index);
    };
    std::vector<std::future<void>> workers;
    for (size_t i = 1; i < count && i < std::thread::hardware_concurrency(); i++)
        workers.push_back(std::async(std::launch::async, work));
    work();
    for (std::future<void>& worker : workers)
        worker.get();
}

} // namespace formats
