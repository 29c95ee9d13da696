// Once its buffers have grown to what a scene needs, a frame leaves the heap alone.
#include "platform/compose.h"
#include "support/fight.h"

#include <cstdlib>

namespace {

size_t allocations = 0;

} // namespace

[[gnu::noinline]] void* operator new(size_t size)
{
    ++allocations;
    return std::malloc(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept
{
    operator delete(memory);
}

namespace {

class SteadyFrames : public GameTest {
protected:
    void SetUp() override
    {
        listening = true;
        Boot({"-nolan"}, Sys_WindowSizes(320, 200));
    }

    size_t AllocationsIn(int frames)
    {
        const size_t before = allocations;
        for (; frames > 0; --frames) {
            Frames(1);
            EXPECT_TRUE(Sys_ComposePicture([this](const WindowSizes&) { return picture_.data(); }));
        }
        return allocations - before;
    }

private:
    Bytes picture_ = Bytes(320 * 200);
};

TEST_F(SteadyFrames, OfLookingAroundAllocateNothing)
{
    Type("+left");
    for (const char* level : {"map start", "map stress"}) {
        Enter(level);
        EXPECT_GT(AllocationsIn(400), 0);
        EXPECT_EQ(AllocationsIn(200), 0) << level;
    }
}

TEST_F(SteadyFrames, OfAFightAllocateNothing)
{
    Enter("map beacon");
    StartFight(*this, CAVERN);
    Fight(*this, 1000);
    AllocationsIn(1);
    EXPECT_EQ(AllocationsIn(300), 0);
}

} // namespace
