// TRelaxedAtomic: a value that one thread writes and others read without a lock, where a reader only
// needs some whole value, never an order against other memory. Copyable, so records of such values
// stay plain values (a copy reads the source once).
#pragma once

#include <atomic>

template<class T> class TRelaxedAtomic
{
public:
  constexpr TRelaxedAtomic(T value = T()) noexcept : m_value(value) {}
  TRelaxedAtomic(TRelaxedAtomic const& other) noexcept : m_value(other.load()) {}
  TRelaxedAtomic& operator=(TRelaxedAtomic const& other) noexcept
  {
    store(other.load());
    return *this;
  }
  TRelaxedAtomic& operator=(T value) noexcept
  {
    store(value);
    return *this;
  }

  T load() const noexcept { return m_value.load(std::memory_order_relaxed); }
  void store(T value) noexcept { m_value.store(value, std::memory_order_relaxed); }
  operator T() const noexcept { return load(); }

private:
  std::atomic<T> m_value;
};
