#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/text.h"
#include "platform/ui/graphic.h"

namespace eng {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// A UTF-8 text in its rect, laid out by the text engine (fallback fonts for every script).
// - Changing any field takes effect at the next draw, mesh or size question; an unchanged
//   text costs a comparison per frame and no layout.
// - The mesh holds four vertices per drawn glyph cluster in text order (top-left,
//   top-right, bottom-right, bottom-left), in local space; blanks and line breaks have none,
//   so glyph i's vertices start at 4 * i.
// - An Outline on the same object draws the renderer's outlined glyphs under the text in
//   the outline's effectColor; a Shadow draws an offset copy.
// - Rich text (<color>, <b>, <i>) is on by default.
class Text : public Graphic {
public:
    Text();

    std::string text;
    int fontSize = 30;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;  // Truncate drops lines below the rect
    float lineSpacing = 1;
    bool supportRichText = true;
    // Best fit: the largest size from resizeTextMaxSize down to resizeTextMinSize whose
    // layout fits the rect: lines within it, no word cut in two, no glyph ink outside;
    // resizeTextMinSize when none does.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // [Results] Each re-lays the text first when something changed.
    const std::vector<UIVertex>& GetMesh();
    std::shared_ptr<const TextLayout> GetLayout();
    int cachedFontSize();           // the size drawn (best fit applied)
    float preferredWidth();         // one line per '\n', no wrapping
    float preferredHeight();        // wrapped at the current width when wrapping
    Vec2 PreferredSize() override;  // (preferredWidth, preferredHeight)
    // Forces a rebuild of the mesh at the next question.
    void SetVerticesDirty() { dirty_ = true; }

    void Draw(UIDrawContext& ctx, const Rect& localRect) override;
    Rect DrawBounds(const Rect& localRect) override;
    void Deserialize(const TemplateFields& fields) override;

protected:
    // Builds the mesh from the layout. Subclasses that read or extend the mesh call this
    // first and then work on `toFill`.
    virtual void OnPopulateMesh(std::vector<UIVertex>& toFill);

private:
    TextStyle StyleFor(Vec2 box, int size) const;
    void Refresh(const Rect& rect);
    void RefreshHere();

    // What the current layout was made from (the style before best fit).
    std::string builtText_;
    TextStyle builtStyle_;
    Rect builtRect_;
    Rect inkBounds_;  // rect and glyphs, local
    bool dirty_ = true;
    int builtFontSize_ = 0;
    std::shared_ptr<const TextLayout> layout_;
    std::vector<UIVertex> mesh_;
    std::vector<int> meshGlyph_;  // layout glyph of each mesh quad (lines cut by Truncate have none)
};

}  // namespace eng
