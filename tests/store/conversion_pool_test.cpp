// The conversion workers: accepted tasks all run, even when the pool is
// stopped while they wait, and a throwing task does not take a worker down.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "store/conversion_pool.h"

namespace vantorel {
namespace {

TEST(ConversionPool, ShutdownRunsEveryAcceptedTask) {
  std::atomic<int> ran{0};
  ConversionPool pool(1);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(pool.Submit([&] { ++ran; }));
  pool.Shutdown();
  EXPECT_EQ(ran, 20);
  EXPECT_FALSE(pool.Submit([&] { ++ran; }));
  pool.Shutdown();  // a second stop is harmless
  EXPECT_EQ(ran, 20);
}

TEST(ConversionPool, AThrowingTaskLeavesTheWorkerRunning) {
  std::atomic<int> ran{0};
  ConversionPool pool(1);
  testing::internal::CaptureStdout();
  pool.Submit([] { throw std::runtime_error("boom"); });
  pool.Submit([&] { ++ran; });
  pool.WaitIdle();
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(out, "ERROR: conversion task: boom\n");
}

}  // namespace
}  // namespace vantorel
