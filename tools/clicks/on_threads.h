#pragma once
// One piece of work run on several threads at once, as the scan's and the mending's jobs are.

#include <cstddef>
#include <functional>

// Runs work on threads threads at once and returns once every one has ended; then throws what
// the first of them threw, so that no thread still runs while the caller unwinds.
void RunOnThreads(size_t threads, const std::function<void()>& work);
