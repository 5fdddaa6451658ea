#pragma once

#include "platform/ui/layout_group.h"

namespace eng {

// Places children in cells of cellSize, spacing apart, row after row (startAxis Horizontal)
// from startCorner; constraint fixes the column or row count (Flexible fits as many columns
// as the width allows). The block of cells sits in the rect by childAlignment.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout(Vec2 size) override;
    Vec2 PreferredSize(Vec2 currentSize) override;
    void Deserialize(const TemplateFields& fields) override;

private:
    // Columns and rows for `count` children in a rect of `width`.
    void Grid(int count, float width, int& columns, int& rows) const;
};

}  // namespace eng
