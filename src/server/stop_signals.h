// SIGINT and SIGTERM end the server cleanly: it stops accepting, finishes
// the requests and conversions under way and writes every acknowledged
// change to disk before the process ends.
#pragma once

#include <functional>

namespace vantorel {

// Blocks both signals in the calling thread and in every thread started
// from it afterwards; call before any other thread exists.
void BlockStopSignals();

// Starts a thread that waits for either signal and then runs `onStop`
// once. Further signals are ignored while it runs.
void OnStopSignal(std::function<void()> onStop);

}  // namespace vantorel
