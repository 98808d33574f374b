// A map of what is measured per key (a face, a font), kept for keys met again but bounded: a file
// may name any number of keys, so past its most the entry kept longest goes, one at a time, and
// keys met in turn keep theirs. An entry stays where it is until it goes.
#pragma once
#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>

namespace plat {

template <class Key, class Value>
class OldestFirstMap {
 public:
  explicit OldestFirstMap(std::size_t most) : most_(most > 0 ? most : 1) {}

  // The key's value, made by make() when it is not kept.
  template <class Make>
  Value& of(const Key& key, Make&& make) {
    if (const auto it = of_.find(key); it != of_.end()) return it->second;
    if (of_.size() >= most_) {
      of_.erase(order_.front());
      order_.pop_front();
    }
    Value& made = of_.emplace(key, std::forward<Make>(make)()).first->second;
    order_.push_back(key);
    return made;
  }

  void clear() {
    of_.clear();
    order_.clear();
  }
  std::size_t size() const { return of_.size(); }

 private:
  std::size_t most_;
  std::unordered_map<Key, Value> of_;
  std::deque<Key> order_;  // the keys, the one kept longest first
};

}  // namespace plat
