/*
 * Starts the same work on several threads, waits for them all, then collects each future, which
 * rethrows what its thread threw.
 */
#include "tools/clicks/on_threads.h"

#include <future>
#include <vector>

void RunOnThreads(size_t threads, const std::function<void()>& work) {
    std::vector<std::future<void>> running;
    for (size_t t = 0; t < threads; ++t) {
        running.push_back(std::async(std::launch::async, work));
    }
    for (std::future<void>& job : running) {
        job.wait();
    }
    for (std::future<void>& job : running) {
        job.get();
    }
}
