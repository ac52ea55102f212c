// JobSlot: at most one long job at a time (a client download, an improvement install, a
// self-update). A job claims the slot with its kind and holds it until its claim ends on every
// path; `pause`, `logout` and Ctrl-C cancel it; `status.busy` reads it. A cancel asked while no
// job runs stays until the next job claims the slot, which starts with it cleared.
// Any thread may call it.
#pragma once

#include <atomic>
#include <optional>

namespace hm {

enum class JobKind { kDownload, kExtra, kSelfUpdate };

class JobSlot {
 public:
  // Owns the slot from a successful claim until it goes out of scope.
  class Claim {
   public:
    Claim(Claim&& other) noexcept : slot_(other.slot_) { other.slot_ = nullptr; }
    Claim& operator=(Claim&&) = delete;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    ~Claim() {
      if (slot_ != nullptr) {
        slot_->kind_.store(kNone);
      }
    }
    // False when another job held the slot.
    [[nodiscard]] bool owned() const { return slot_ != nullptr; }
    // The job ends with the process (a restart after a self-update): the slot stays taken, so no
    // download starts in the old program meanwhile.
    void keep_until_exit() { slot_ = nullptr; }

   private:
    friend class JobSlot;
    explicit Claim(JobSlot* slot) : slot_(slot) {}
    JobSlot* slot_;
  };

  // Takes the slot for a job of `kind` and clears the cancel request; not owned when taken.
  [[nodiscard]] Claim claim(JobKind kind) {
    int expected = kNone;
    if (!kind_.compare_exchange_strong(expected, static_cast<int>(kind))) {
      return Claim(nullptr);
    }
    cancel_.store(false);
    return Claim(this);
  }

  // Asks the running job (or the next one, until it claims) to stop.
  void cancel() { cancel_.store(true); }
  [[nodiscard]] bool cancel_requested() const { return cancel_.load(); }
  // The flag a job polls between pieces of its work.
  [[nodiscard]] const std::atomic<bool>& cancel_flag() const { return cancel_; }

  [[nodiscard]] std::optional<JobKind> current() const {
    const int kind = kind_.load();
    return kind == kNone ? std::nullopt : std::optional(static_cast<JobKind>(kind));
  }
  [[nodiscard]] bool busy() const { return kind_.load() != kNone; }

 private:
  static constexpr int kNone = -1;
  std::atomic<int> kind_{kNone};
  std::atomic<bool> cancel_{false};
};

}  // namespace hm
