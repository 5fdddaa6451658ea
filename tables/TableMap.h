#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/engine/ordered_map.h"

// One configuration table: row id -> row record, walked in insertion order.
// Every table's list() builds one of these on first use from constant rows.
// - Find returns nullptr for an id the table lacks; callers with outside ids test for it.
//   The pointer lives until the table's map is replaced.
// - Iteration yields std::pair<double, Row> in map order: the build order until a listing
//   screen replaces the map with SortedById(), ascending ids from then on.
// - Rows are read-only through the map; the only change the game makes is assigning a
//   whole new map (the id-sorted copy).
template <class Row>
class TableMap {
public:
    using value_type = std::pair<double, Row>;
    using const_iterator = typename eng::OrderedMap<double, Row>::const_iterator;

    TableMap() = default;

    // Builds a table from rows in walk order, each keyed by its own id field.
    static TableMap Build(double Row::*idField, std::initializer_list<Row> rows) {
        TableMap table;
        table.rows_.Reserve(rows.size());
        for (const Row& row : rows) table.rows_.Insert(row.*idField, row);
        return table;
    }

    const Row* Find(double id) const { return rows_.Find(id); }
    bool Contains(double id) const { return rows_.Contains(id); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

    // A copy holding the same rows in ascending id order.
    TableMap SortedById() const {
        std::vector<const value_type*> order;
        order.reserve(rows_.size());
        for (const value_type& entry : rows_) order.push_back(&entry);
        std::stable_sort(order.begin(), order.end(),
                         [](const value_type* a, const value_type* b) { return a->first < b->first; });
        TableMap sorted;
        sorted.rows_.Reserve(order.size());
        for (const value_type* entry : order) sorted.rows_.Insert(entry->first, entry->second);
        return sorted;
    }

private:
    eng::OrderedMap<double, Row> rows_;
};
