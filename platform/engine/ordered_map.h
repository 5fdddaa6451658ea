#pragma once

#include <cstddef>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

// A map that walks its entries in insertion order, as the game's tables, lock map and
// saved dolls require. Lookup is hashed; erase is O(n) (rare: deleting a saved doll).
// - Insert of an existing key replaces the value in place and keeps its position.
// - Find returns nullptr when the key is absent; the pointer lives until the next insert or erase.
template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // Returns true when the key was new.
    // One hash lookup either way: loading a save inserts hundreds of keys.
    bool Insert(const K& key, V value) {
        auto [it, isNew] = index_.try_emplace(key, entries_.size());
        if (!isNew) {
            entries_[it->second].second = std::move(value);
            return false;
        }
        Append(it, [&] { entries_.emplace_back(key, std::move(value)); });
        return true;
    }

    // Like std::map::operator[]: appends a default value for a new key.
    V& operator[](const K& key) {
        auto [it, isNew] = index_.try_emplace(key, entries_.size());
        if (!isNew) return entries_[it->second].second;
        Append(it, [&] { entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple()); });
        return entries_.back().second;
    }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(const K& key) const { return index_.count(key) != 0; }

    bool Erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        std::size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        for (auto& [k, p] : index_)
            if (p > pos) --p;
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }
    void Reserve(std::size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const value_type& at_index(std::size_t i) const { return entries_[i]; }

private:
    // A new key's entry; when making it throws, the key leaves the index too, which would
    // otherwise point past the end.
    template <class Make>
    void Append(typename std::unordered_map<K, std::size_t, Hash>::iterator indexed, Make make) {
        try {
            make();
        } catch (...) {
            index_.erase(indexed);
            throw;
        }
    }

    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
};

}  // namespace eng
