#include "Glimra.SlotPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

constexpr size_t kSlot = 104;

// Fills a slot with a pattern of its own index, and checks it is still there.
void stamp(void* slot, uint32_t index) { std::memset(slot, int(index & 0xFF), kSlot); }
bool stamped(const void* slot, uint32_t index) {
    const auto* bytes = static_cast<const unsigned char*>(slot);
    return std::all_of(bytes, bytes + kSlot, [&](unsigned char b) { return b == (index & 0xFF); });
}

} // namespace

// Slots of several slabs never overlap, keep what was written into them while others are
// freed and made again, and every slab goes back once its slots are freed (one spare kept).
TEST(GlimraSlotPoolTest, SlotsStayApartAndSlabsGoBack) {
    TGlimraSlotPool pool(kSlot);
    const uint32_t count = 3 * uint32_t(TGlimraSlotPool::kSlabSize / kSlot) + 17;
    std::vector<void*> slots(count);
    for (uint32_t i = 0; i < count; ++i) {
        slots[i] = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<uintptr_t>(slots[i]) % 8, 0u);
        stamp(slots[i], i);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), count);
    EXPECT_EQ(pool.LiveCount(), count);
    EXPECT_EQ(pool.SlabCount(), 4u);

    // Free every other slot in a shuffled order, make as many again, then check them all.
    std::mt19937 random(7);
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (uint32_t k = 0; k < count / 2; ++k)
        pool.Free(std::exchange(slots[order[k]], nullptr));
    for (uint32_t k = 0; k < count / 2; ++k) {
        slots[order[k]] = pool.Allocate();
        stamp(slots[order[k]], order[k]);
    }
    EXPECT_EQ(pool.SlabCount(), 4u); // the freed slots were used again
    for (uint32_t i = 0; i < count; ++i)
        EXPECT_TRUE(stamped(slots[i], i)) << "slot " << i;

    std::shuffle(slots.begin(), slots.end(), random);
    for (void* slot : slots)
        pool.Free(slot);
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.SlabCount(), 1u);
    pool.Free(nullptr);

    // Making and freeing one object at a time stays in the spare slab.
    for (int i = 0; i < 10000; ++i)
        pool.Free(pool.Allocate());
    EXPECT_EQ(pool.SlabCount(), 1u);
}

// A class's operator new hands its own size to the pool and a larger subclass's to the heap.
TEST(GlimraSlotPoolTest, OnlyTheSlotSizeIsPooled) {
    TGlimraSlotPool pool(kSlot);
    void* own = pool.AllocateSized(kSlot);
    void* larger = pool.AllocateSized(kSlot + 8);
    EXPECT_EQ(pool.LiveCount(), 1u);
    std::memset(larger, 1, kSlot + 8);
    pool.FreeSized(larger, kSlot + 8);
    pool.FreeSized(own, kSlot);
    EXPECT_EQ(pool.LiveCount(), 0u);
}

TEST(GlimraSlotPoolTest, RefusesSizesItCannotHold) {
    for (size_t size : {size_t(0), size_t(4), size_t(12), TGlimraSlotPool::kMaxSlot + 8})
        EXPECT_THROW(TGlimraSlotPool{size}, std::invalid_argument) << size;
}

// Threads making and freeing slots at once, some freed by another thread than made them.
TEST(GlimraSlotPoolTest, ThreadsShareOnePool) {
    TGlimraSlotPool pool(kSlot);
    constexpr int kThreads = 4, kRounds = 20000;
    std::vector<std::vector<void*>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&pool, &made, t] {
            std::vector<void*> mine;
            for (int i = 0; i < kRounds; ++i) {
                mine.push_back(pool.Allocate());
                stamp(mine.back(), uint32_t(t));
                if (i % 3 == 2) {
                    pool.Free(mine[mine.size() - 2]);
                    mine.erase(mine.end() - 2);
                }
            }
            made[size_t(t)] = std::move(mine);
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        for (void* slot : made[size_t(t)])
            EXPECT_TRUE(stamped(slot, uint32_t(t)));
    threads.clear();
    for (int t = 0; t < kThreads; ++t) // each thread frees another's slots
        threads.emplace_back([&pool, &made, t] {
            for (void* slot : made[size_t((t + 1) % kThreads)])
                pool.Free(slot);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(pool.LiveCount(), 0u);
    EXPECT_EQ(pool.SlabCount(), 1u);
}

#if defined(__SANITIZE_ADDRESS__)
#define GLIMRA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMRA_TEST_ASAN 1
#endif
#endif

#ifdef GLIMRA_TEST_ASAN
// A freed slot, and one never handed out, are poisoned: touching them is reported.
TEST(GlimraSlotPoolDeathTest, TouchingAFreeSlotIsReported) {
    TGlimraSlotPool pool(kSlot);
    auto* slot = static_cast<volatile char*>(pool.Allocate());
    slot[kSlot - 1] = 1;
    pool.Free(const_cast<char*>(slot));
    EXPECT_DEATH(slot[8] = 2, "use-after-poison");
    auto* fresh = static_cast<volatile char*>(pool.Allocate());
    EXPECT_DEATH(fresh[kSlot] = 2, "use-after-poison"); // the next, uncarved slot
    pool.Free(const_cast<char*>(fresh));
}
#endif
