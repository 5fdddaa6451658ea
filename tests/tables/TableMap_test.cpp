/*
 * Checks that TableMap walks its rows in the order they were built, that SortedById returns an
 * ascending copy and leaves the source alone, and that an unknown id gives null. Small made-up
 * rows cover the rules, and the kilt and neck tables show them on real data.
 */
#include "tables/TableMap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tables/kilt.h"
#include "tables/neck.h"

namespace {

struct Row {
    double ID = 0;
    std::string name;
};

std::vector<double> Walk(const TableMap<Row>& table) {
    std::vector<double> ids;
    for (const auto& [id, row] : table) ids.push_back(id);
    return ids;
}

template <class Table>
std::vector<double> WalkIds() {
    std::vector<double> ids;
    for (const auto& [id, row] : Table::list()) ids.push_back(id);
    return ids;
}

TEST(TableMap, KeepsBuildOrderAndSortsACopy) {
    // The member pointer picks the field that serves as the key.
    const auto table = TableMap<Row>::Build(&Row::ID, {{3, "c"}, {1, "a"}, {2, "b"}});
    EXPECT_EQ(Walk(table), (std::vector<double>{3, 1, 2}));

    const auto sorted = table.SortedById();
    EXPECT_EQ(Walk(sorted), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Walk(table), (std::vector<double>{3, 1, 2}));
    ASSERT_NE(sorted.Find(3), nullptr);
    EXPECT_EQ(sorted.Find(3)->name, "c");
}

TEST(TableMap, AbsentIdIsNullNotACrash) {
    const auto table = TableMap<Row>::Build(&Row::ID, {{1, "a"}});
    EXPECT_EQ(table.Find(2), nullptr);
    EXPECT_FALSE(table.Contains(2));
    EXPECT_EQ(TableMap<Row>().Find(0), nullptr);
    EXPECT_EQ(kilt::list().Find(14), nullptr);
    EXPECT_FALSE(kilt::list().Contains(14));
}

TEST(TableMap, ListingScreensReplaceTheMapWithItsSortedCopy) {
    auto& list = neck::list();
    // list refers to the shared table while original is a full copy; assigning it back at the end
    // restores the built order, with row 21 first, for later tests.
    const auto original = list;

    std::vector<double> built{21};
    for (int id = 1; id <= 32; ++id)
        if (id != 21) built.push_back(id);
    EXPECT_EQ(WalkIds<neck>(), built);
    EXPECT_EQ(list.Find(21)->resourceid, "11.7.1");

    list = list.SortedById();
    std::vector<double> ascending;
    for (int id = 1; id <= 32; ++id) ascending.push_back(id);
    EXPECT_EQ(WalkIds<neck>(), ascending);
    EXPECT_EQ(&neck::list(), &list);

    list = original;
}

}  // namespace
