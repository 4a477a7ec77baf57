// The framework's container bridges over the standard containers: each answers its element count and
// hands out an iterator object that tells whether a next element exists and steps to it. The
// standard container stays reachable for everything else. Not locked.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tolvarine
{
namespace Structures
{
// Over any standard range; the container must outlive the iterator and stay unchanged meanwhile.
template<class Container> class STLIterator
{
public:
  using Iterator = typename Container::const_iterator;
  using Value = typename Container::value_type;

  explicit STLIterator(Container const& container) : m_at(container.begin()), m_end(container.end()) {}
  bool hasNext() const { return m_at != m_end; }
  // Only after hasNext answered true.
  Value const& next() { return *m_at++; }

private:
  Iterator m_at;
  Iterator m_end;
};

template<class Container> class Bridge
{
public:
  int32_t count() const { return int32_t(m_items.size()); }
  bool isEmpty() const { return m_items.empty(); }
  std::unique_ptr<STLIterator<Container>> iterator() const
  {
    return std::make_unique<STLIterator<Container>>(m_items);
  }
  Container& items() { return m_items; }
  Container const& items() const { return m_items; }

protected:
  Container m_items;
};

template<class T> class ArrayList : public Bridge<std::vector<T>>
{
public:
  void add(T const& value) { this->m_items.push_back(value); }
  T& at(int32_t index) { return this->m_items.at(size_t(index)); }
  // Grows with value-initialised entries or cuts to that many.
  void resize(int32_t count) { this->m_items.resize(size_t(count < 0 ? 0 : count)); }
};

template<class T> class LinkedList : public Bridge<std::list<T>>
{
public:
  void add(T const& value) { this->m_items.push_back(value); }
};

template<class Map> class MapBridge : public Bridge<Map>
{
public:
  using Key = typename Map::key_type;
  using Value = typename Map::mapped_type;
  // Replaces an entry under the key.
  void put(Key const& key, Value const& value) { this->m_items[key] = value; }
  // Null when missing.
  Value const* get(Key const& key) const
  {
    auto const found = this->m_items.find(key);
    return found == this->m_items.end() ? nullptr : &found->second;
  }
  bool remove(Key const& key) { return this->m_items.erase(key) != 0; }
};

template<class K, class V> class TreeMap : public MapBridge<std::map<K, V>>
{
};
template<class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
class HashMap : public MapBridge<std::unordered_map<K, V, Hash, Equal>>
{
};
} // namespace Structures
} // namespace Tolvarine
