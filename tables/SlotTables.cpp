/*
 * Reaches nineteen item tables of different row types through one array of function pointers, so
 * that a caller picks a table with a plain number. Each kSlots entry pairs two names with a copy
 * function and a sort function instantiated for that table. The functions that take a slot number
 * look it up with FindSlot first and settle a bad number there. SortSlotById changes the shared
 * table itself, so later SlotItems calls see the new order.
 */
#include "tables/SlotTables.h"

#include <charconv>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/log.h"
#include "tables/bag.h"
#include "tables/body.h"
#include "tables/brow.h"
#include "tables/coat.h"
#include "tables/dress.h"
#include "tables/eye.h"
#include "tables/hairbehind.h"
#include "tables/hairfront.h"
#include "tables/kilt.h"
#include "tables/makeup.h"
#include "tables/mouth.h"
#include "tables/neck.h"
#include "tables/pet.h"
#include "tables/shirt.h"
#include "tables/shoe.h"
#include "tables/socks.h"
#include "tables/sort.h"
#include "tables/trousers.h"
#include "tables/wing.h"

namespace {

// Tests score8 alone: a row type that has it must have score1 to score7 too, or Collect does not
// compile.
template <class Row>
concept HasScores = requires(const Row& row) { row.score8; };

// Copies the rows, so a list handed out earlier is unaffected when Sort replaces the table.
template <class Table>
std::vector<SlotItem> Collect() {
    std::vector<SlotItem> items;
    const auto& rows = Table::list();
    items.reserve(rows.size());
    for (const auto& [id, row] : rows) {
        SlotItem item;
        item.id = id;
        item.resourceid = row.resourceid;
        item.unlock = row.unlock;
        item.type = row.type;
        // The branch must be if constexpr: for rows without score fields it is then discarded
        // uncompiled, and the scores keep their zeros.
        if constexpr (HasScores<std::decay_t<decltype(row)>>) {
            item.scores = {row.score1, row.score2, row.score3, row.score4,
                           row.score5, row.score6, row.score7, row.score8};
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The sorted copy is complete before it is assigned. Pointers from an earlier Find on this table
// end here.
template <class Table>
void Sort() {
    Table::list() = Table::list().SortedById();
}

struct Slot {
    const char* name;
    const char* table;
    std::vector<SlotItem> (*items)();
    void (*sort)();
};

template <class Table>
constexpr Slot MakeSlot(const char* name, const char* table) {
    return Slot{name, table, &Collect<Table>, &Sort<Table>};
}

// Indexed by ModelType; entry 0 (Null) has no table.
const Slot kSlots[] = {
    Slot{"", "", nullptr, nullptr},
    MakeSlot<::sort>("Headdress", "sort"),
    MakeSlot<hairfront>("BeforHair", "hairfront"),
    MakeSlot<makeup>("Face", "makeup"),
    MakeSlot<brow>("Eyebrow", "brow"),
    MakeSlot<eye>("Eye", "eye"),
    MakeSlot<mouth>("Mouth", "mouth"),
    MakeSlot<neck>("Bib", "neck"),
    MakeSlot<bag>("Knapsack", "bag"),
    MakeSlot<coat>("Loosecoat", "coat"),
    MakeSlot<dress>("Dress", "dress"),
    MakeSlot<shirt>("Shirt", "shirt"),
    MakeSlot<kilt>("ShortSkirt", "kilt"),
    MakeSlot<shoe>("Shoes", "shoe"),
    MakeSlot<trousers>("Trousers", "trousers"),
    MakeSlot<socks>("Socks", "socks"),
    MakeSlot<body>("Body", "body"),
    MakeSlot<hairbehind>("AfterHair", "hairbehind"),
    MakeSlot<wing>("Wing", "wing"),
    MakeSlot<pet>("Pets", "pet"),
};

// The bounds must match kSlots: a table appended as entry 20 stays unreachable until 19 is raised.
// Starting at 1 keeps the null function pointers of entry 0 from being called.
const Slot* FindSlot(int modelType) {
    if (modelType < 1 || modelType > 19) return nullptr;
    return &kSlots[modelType];
}

}  // namespace

std::vector<SlotItem> SlotItems(int modelType) {
    const Slot* slot = FindSlot(modelType);
    if (!slot) {
        eng::LogWarning("SlotTables: no item table for ModelType " + std::to_string(modelType));
        return {};
    }
    return slot->items();
}

const char* SlotName(int modelType) {
    const Slot* slot = FindSlot(modelType);
    return slot ? slot->name : "";
}

const char* SlotTableName(int modelType) {
    const Slot* slot = FindSlot(modelType);
    return slot ? slot->table : "";
}

// "3.105(Clone)" is cut to "3.105", has no second dot and gives 3; "S.4.12" has dots at 1 and 3,
// so the field between them gives 4.
std::optional<int> SlotOfItemId(std::string_view id) {
    id = id.substr(0, id.find('('));
    const std::size_t first = id.find('.');
    const std::size_t second = first == std::string_view::npos ? first : id.find('.', first + 1);
    const std::string_view field =
        second == std::string_view::npos ? id.substr(0, first) : id.substr(first + 1, second - first - 1);
    int value = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character that does not fit, so "3a" is caught only by
    // comparing the end. Too large a number sets ec. A minus sign passes: "-3" gives -3.
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return value;
}

bool SortSlotById(int modelType) {
    const Slot* slot = FindSlot(modelType);
    if (!slot) {
        eng::LogWarning("SlotTables: cannot sort, no item table for ModelType " + std::to_string(modelType));
        return false;
    }
    slot->sort();
    return true;
}
