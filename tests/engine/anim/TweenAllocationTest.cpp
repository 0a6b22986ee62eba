// Updating tweens must not allocate once they are all running: the frame updates them every frame.
#include "engine/anim/Anim.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
}  // namespace

// Every allocation of this test program passes through here; only those made while counting count.
void* operator new(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc{};
}
// The standard library's temporary buffers (stable_sort) take the nothrow form; it must come from the
// same heap as the delete below, or a checked build (AddressSanitizer) reports the pair as a mismatch.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
// GCC sees the free() here inlined next to `new` expressions and takes it for a mismatch; here it is the match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

using namespace engine;

TEST(TweenAllocation, SteadyUpdatesAllocateNothing) {
    Tweens tw;
    std::vector<Vector3> positions(200, Vector3{0, 0, 0});
    std::vector<float> alphas(200, 1.f);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vector3* p = &positions[i];
        float* a = &alphas[i];
        tw.to(p, [p] { return *p; }, [p](Vector3 v) { *p = v; }, Vector3{1, 2, 3}, 100.f).ease(Ease::OutBack);
        tw.to(a, [a] { return *a; }, [a](float v) { *a = v; }, 0.f, 100.f).delay(static_cast<float>(i) * 0.01f);
    }
    tw.update(1.f / 60.f);  // the new tweens join the running list here

    gAllocations = 0;
    gCounting = true;
    for (int frame = 0; frame < 600; ++frame) tw.update(1.f / 60.f);
    gCounting = false;

    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(tw.active(), 400u);
    EXPECT_NE(positions[0], (Vector3{0, 0, 0}));
}

TEST(TweenAllocation, FinishingAndKillingAllocateNothing) {
    Tweens tw;
    std::vector<float> values(100, 0.f);
    int completions = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        float* v = &values[i];
        tw.to(v, [v] { return *v; }, [v](float x) { *v = x; }, 1.f, 0.1f + 0.01f * static_cast<float>(i))
            .onComplete([&completions] { ++completions; });
    }
    tw.update(0.f);

    gAllocations = 0;
    gCounting = true;
    tw.kill(&values[0]);
    tw.kill(&values[1], true);
    for (int frame = 0; frame < 120; ++frame) tw.update(1.f / 60.f);
    gCounting = false;

    EXPECT_EQ(gAllocations.load(), 0);
    EXPECT_EQ(completions, 99);
    EXPECT_EQ(tw.active(), 0u);
}
