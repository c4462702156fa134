// A fixed set of database connections shared by the request threads: a
// caller borrows one for the length of a statement or transaction.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace velmora::scores {

template <class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : pool_(pool), c_(std::move(c)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.giveBack(std::move(c_)); }
        Connection& operator*() { return *c_; }
        Connection* operator->() { return c_.get(); }
        // Swaps in a fresh connection (the old one broke).
        void replace(std::unique_ptr<Connection> c) { c_ = std::move(c); }

    private:
        ConnectionPool& pool_;
        std::unique_ptr<Connection> c_;
    };

    void add(std::unique_ptr<Connection> c) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(c));
        ready_.notify_one();
    }

    Lease borrow() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return !free_.empty(); });
        auto c = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(c));
    }

private:
    void giveBack(std::unique_ptr<Connection> c) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(c));
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Connection>> free_;
};

}  // namespace velmora::scores
