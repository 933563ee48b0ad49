/*
 * Runs replay jobs on a fixed set of threads. submit queues a packaged task and hands back its
 * future; each worker takes the oldest task and runs it. One mutex guards the queue and the stop
 * flag.
 */
#include "board/verifier.hpp"

namespace board {

Verifier::Verifier(int workers, std::size_t capacity) : capacity_(capacity) {
    for (int i = 0; i < workers; ++i)
        workers_.emplace_back([this] { work(); });
}

Verifier::~Verifier() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& w : workers_)
        w.join();
}

std::optional<std::future<ReplayResult>> Verifier::submit(Job job) {
    std::packaged_task<ReplayResult()> task(std::move(job));
    auto future = task.get_future();
    {
        std::lock_guard lock(mutex_);
        if (queue_.size() >= capacity_) return std::nullopt;
        queue_.push_back(std::move(task));
    }
    ready_.notify_one();
    return future;
}

std::size_t Verifier::waiting() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Verifier::work() {
    for (;;) {
        std::packaged_task<ReplayResult()> task;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ended with nothing queued, so this is a stop. Jobs accepted before it still
            // run.
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        // Run outside the lock, so others can submit meanwhile; an exception lands in the future.
        task();
    }
}

}  // namespace board
