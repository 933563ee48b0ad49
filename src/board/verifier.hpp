#pragma once
// Replays wait in a bounded queue for a fixed pool of workers, so a burst of submissions costs
// at most that many replays at once and a full queue says so at once rather than piling up.

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "board/replayer.hpp"

namespace board {

class Verifier {
public:
    using Job = std::function<ReplayResult()>;
    Verifier(int workers, std::size_t capacity);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // Nothing when the queue is full.
    std::optional<std::future<ReplayResult>> submit(Job job);
    std::size_t waiting() const;

private:
    void work();

    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<ReplayResult()>> queue_;
    std::size_t capacity_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace board
