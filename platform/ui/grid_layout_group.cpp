/*
 * Arranges children in equal cells and reports the size such a grid would like. Grid turns the
 * child count and the width into columns and rows, and both PreferredSize and SetLayout build on
 * it. SetLayout then measures the block of cells in use, aligns it inside the padding and gives
 * each child its cell by index. Positions count from the top left, with y growing downwards.
 */
#include "platform/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_fields.h"

namespace eng {

void GridLayoutGroup::Grid(int count, float width, int& columns, int& rows) const {
    // At least 1, because the count is used as a divisor below.
    const int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
        // Division rounded up, so a part-filled row counts: 7 children in 3 columns need (7 + 2) /
        // 3 = 3 rows.
        rows = (count + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = fixed;
        columns = (count + rows - 1) / rows;
    } else {
        const float step = cellSize.x + spacing.x;
        // The last column has no gap after it, so one spacing is added to the width before
        // dividing. With no padding, width 320, cells of 100 and spacing 10, 330 / 110 gives 3
        // columns. The 0.001 keeps a rounding error from losing a column that just fits.
        columns = step > 0 ? static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)) : count;
        columns = std::max(1, columns);
        rows = (count + columns - 1) / columns;
    }
}

Vec2 GridLayoutGroup::PreferredSize(Vec2 currentSize) {
    const int n = static_cast<int>(rectChildren().size());
    int columns = 0, rows = 0;
    if (constraint == Constraint::Flexible) {
        // Alone, a flexible grid would like to be square; its height follows the width it got.
        const int square = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))));
        int c = 0;
        Grid(n, currentSize.x, c, rows);
        columns = square;
    } else {
        Grid(n, currentSize.x, columns, rows);
    }
    auto span = [](int count, float cell, float gap) { return count > 0 ? count * cell + (count - 1) * gap : 0.0f; };
    return {padding.horizontal() + span(columns, cellSize.x, spacing.x),
            padding.vertical() + span(rows, cellSize.y, spacing.y)};
}

void GridLayoutGroup::SetLayout(Vec2 size) {
    const std::vector<SceneObject*> children = rectChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int columns = 0, rows = 0;
    Grid(n, size.x, columns, rows);
    // Limits columns to the child count, so 3 children under a fixed count of 5 are aligned as a
    // block of 3.
    columns = std::clamp(columns, 1, n);
    rows = std::max(1, rows);
    const bool horizontalFirst = startAxis == Axis::Horizontal;
    const int perLine = horizontalFirst ? columns : rows;
    // Extent of the cells really filled: 5 children at 3 per row use 3 by 2.
    const int usedX = horizontalFirst ? std::min(columns, n) : (n + perLine - 1) / perLine;
    const int usedY = horizontalFirst ? (n + perLine - 1) / perLine : std::min(rows, n);
    const Vec2 required{usedX * cellSize.x + (usedX - 1) * spacing.x, usedY * cellSize.y + (usedY - 1) * spacing.y};
    const Vec2 available{size.x - padding.horizontal(), size.y - padding.vertical()};
    const float startX = padding.left + (available.x - required.x) * AnchorX(childAlignment);
    // The offset runs from the top while AnchorY counts from the bottom, hence the 1 minus.
    const float startY = padding.top + (available.y - required.y) * (1 - AnchorY(childAlignment));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x = horizontalFirst ? i % perLine : i / perLine;
        int y = horizontalFirst ? i / perLine : i % perLine;
        // Mirrors within the used block, so a short last row leaves its gap on the left: with 3
        // columns, x = 0 becomes 2.
        if (fromRight) x = usedX - 1 - x;
        if (fromBottom) y = usedY - 1 - y;
        PlaceChild(*children[static_cast<std::size_t>(i)], startX + x * (cellSize.x + spacing.x),
                   startY + y * (cellSize.y + spacing.y), cellSize);
    }
}

void GridLayoutGroup::Deserialize(const TemplateFields& f) {
    LayoutGroup::Deserialize(f);
    static constexpr std::pair<const char*, Corner> kCorners[] = {
        {"UpperLeft", Corner::UpperLeft}, {"UpperRight", Corner::UpperRight},
        {"LowerLeft", Corner::LowerLeft}, {"LowerRight", Corner::LowerRight}};
    static constexpr std::pair<const char*, Axis> kAxes[] = {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}};
    static constexpr std::pair<const char*, Constraint> kConstraints[] = {
        {"Flexible", Constraint::Flexible}, {"FixedColumnCount", Constraint::FixedColumnCount},
        {"FixedRowCount", Constraint::FixedRowCount}};
    uifields::Vector2(f, "cellSize", cellSize);
    uifields::Vector2(f, "spacing", spacing);
    uifields::Enum(f, "GridLayoutGroup", "startCorner", kCorners, startCorner);
    uifields::Enum(f, "GridLayoutGroup", "startAxis", kAxes, startAxis);
    uifields::Enum(f, "GridLayoutGroup", "constraint", kConstraints, constraint);
    uifields::Int(f, "constraintCount", constraintCount);
}

}  // namespace eng
