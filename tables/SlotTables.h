#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A uniform view of the nineteen item tables (ModelType 1..19: the 18 doll slots and pets),
// for code that walks any slot the same way: the lock-map pass, the listing screens, the
// placeholder art generator.
// - Rows come in the table's current map order (build order, or ascending ids once re-sorted).
// - `scores[k - 1]` is the item's points in battle theme k; all zeros for body and pets.
// - A number outside 1..19 has no table: SlotItems logs a warning and returns an empty list,
//   SlotName and SlotTableName return "".
struct SlotItem {
    double id = 0;
    std::string resourceid;
    double unlock = 0;
    double type = 0;
    std::array<double, 8> scores{};
};

std::vector<SlotItem> SlotItems(int modelType);

// The ModelType member name, which is also the slot's atlas name; "Pets" for 19.
const char* SlotName(int modelType);

// The item table's own name: "sort" for 1, "hairfront" for 2, ... "pet" for 19.
const char* SlotTableName(int modelType);

// The slot (ModelType number) of an item id: "<slot>.<n>" for a plain item, "<suit>.<slot>.<n>"
// or "S.<slot>.<n>" for a suit piece, so the second "."-field of three or more, else the first.
// A sprite name's suffix from the first "(" on is ignored ("3.105(Clone)"). None when that
// field is not a whole number; the range is the caller's to check.
std::optional<int> SlotOfItemId(std::string_view id);

// Replaces the slot table's map with its id-sorted copy, as the listing screens do before
// listing a category. Returns false (and changes nothing) outside 1..19.
bool SortSlotById(int modelType);
