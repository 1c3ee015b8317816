/*
 * Drives a matrix stack to both ends, with and without a heap handed in, and checks that a refused
 * push or pop reports itself and leaves the matrices already on the stack as they were.
 */
#include <gtest/gtest.h>

#include "graphics/HyMatrixStack.h"
#include "tests/fixtures/HyNotifyCapture.h"

#include <cstring>

TEST(HyMatrixStack, PushesUpToCapacityLessOneAndPopsBackToTheFirst)
{
    HyNotifyCapture cap;
    HyMatrixStack s(64, nullptr);
    EXPECT_EQ(IzMakeTag("BASE"), s.GetTag());
    ASSERT_EQ(64, s.m_capacity);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, s.m_top->m[i]) << "identity at the start";
    s.m_top->m[12] = 5.0f;
    for (int i = 1; i <= 63; ++i) {
        KfMatrixNNGL* top = s.Push();
        ASSERT_NE(nullptr, top) << "push " << i;
        EXPECT_EQ(s.m_buffer + i, top);
        // Push i copies a top of 5 + (i - 1) and the line below raises it by 1, so push 63 reads
        // 67 and leaves 68.
        EXPECT_EQ(5.0f + float(i - 1), top->m[12]) << "the top is copied up";
        top->m[12] += 1.0f;
    }
    EXPECT_TRUE(cap.Take().empty());
    EXPECT_EQ(nullptr, s.Push());
    EXPECT_EQ(63, s.m_depth);
    EXPECT_EQ((std::vector<HyNotifyCapture::Row>{{3, 82}}), cap.Take());
    for (int i = 0; i < 63; ++i)
        EXPECT_NE(0, s.Pop());
    EXPECT_EQ(s.m_buffer, s.m_top);
    EXPECT_EQ(5.0f, s.m_top->m[12]) << "the first matrix is as it was left";
    EXPECT_EQ(0, s.Pop());
    EXPECT_EQ((std::vector<HyNotifyCapture::Row>{{3, 83}}), cap.Take());
}

TEST(HyMatrixStack, TakesItsBufferFromTheHeapAndFailsWithoutRoom)
{
    alignas(16) static uint8_t area[4096];
    IzHeap heap(area, sizeof area, 16);
    {
        HyMatrixStack s(8, &heap);
        ASSERT_NE(nullptr, s.m_buffer);
        EXPECT_GE(s.m_buffer, reinterpret_cast<KfMatrixNNGL*>(area));
        EXPECT_LT(s.m_buffer, reinterpret_cast<KfMatrixNNGL*>(area + sizeof area));
        IzHeapStatus st;
        heap.GetStatus(&st, 0);
        EXPECT_EQ(1u, st.used_count);
    }
    IzHeapStatus st;
    heap.GetStatus(&st, 0);
    EXPECT_EQ(0u, st.used_count) << "the destructor gives the buffer back";

    HyNotifyCapture cap;
    // 1000 matrices of 64 bytes need 64000, over the 4096 in area. The constructor itself reports
    // nothing: the two rows captured come from Push and Pop, which both refuse on a capacity of 0.
    HyMatrixStack big(1000, &heap);
    EXPECT_EQ(nullptr, big.m_buffer);
    EXPECT_EQ(nullptr, big.m_top);
    EXPECT_EQ(0, big.m_capacity);
    EXPECT_EQ(nullptr, big.Push());
    EXPECT_EQ(0, big.Pop());
    EXPECT_EQ((std::vector<HyNotifyCapture::Row>{{3, 82}, {3, 83}}), cap.Take());
}
