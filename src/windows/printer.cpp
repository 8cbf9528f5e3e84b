#include "windows/printer.h"

p_PrinterText p_PrinterBuffer;
std::atomic<bool> p_PrinterDirty{false};
std::atomic<int64_t> p_PrinterChangeTime{0};
std::atomic<bool> p_PrinterThreadStarted{false};

void p_PrinterText::MarkChangedLocked() { p_PrinterDirty.store(true, std::memory_order_relaxed); }

void p_PrinterText::Append(const Bytes& bytes) {
  std::lock_guard lock(mutex_);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  MarkChangedLocked();
}

void p_PrinterText::Append(std::string_view bytes) {
  std::lock_guard lock(mutex_);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  MarkChangedLocked();
}

void p_PrinterText::Append(uint8_t byte) {
  std::lock_guard lock(mutex_);
  bytes_.push_back(byte);
  MarkChangedLocked();
}

void p_PrinterText::Assign(Bytes bytes) {
  std::lock_guard lock(mutex_);
  bytes_ = std::move(bytes);
  MarkChangedLocked();
}

void p_PrinterText::Clear() {
  std::lock_guard lock(mutex_);
  bytes_.clear();
  MarkChangedLocked();
}

std::optional<uint8_t> p_PrinterText::TakeFront() {
  std::lock_guard lock(mutex_);
  if (bytes_.empty()) return std::nullopt;
  uint8_t byte = bytes_.front();
  bytes_.erase(bytes_.begin());
  MarkChangedLocked();
  return byte;
}

Bytes p_PrinterText::Copy() const {
  std::lock_guard lock(mutex_);
  return bytes_;
}

size_t p_PrinterText::Size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

bool p_PrinterText::Empty() const { return Size() == 0; }

std::optional<Bytes> p_PrinterText::TakeChange() {
  std::lock_guard lock(mutex_);
  if (!p_PrinterDirty.load(std::memory_order_relaxed)) return std::nullopt;
  p_PrinterDirty.store(false, std::memory_order_relaxed);
  return bytes_;
}
