#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/text.h"

// One link of a BnlRichText: where its text lies and the boxes that answer taps.
struct HyperlinkInfo {
    int StartIndex = 0;  // the link text's first character; blanks and line feeds before it not counted
    int EndIndex = 0;    // StartIndex plus the link text's full length
    std::string Name;    // the target opened on a tap
    std::vector<eng::Rect> BoxList;  // one per line of the link text, in the widget's local space
};

// A tag pattern <open=VALUE>INNER</close>: VALUE one or more characters other than ">",
// line breaks and white space; INNER the shortest run, line breaks included, up to the first
// closing tag. Matched by hand, because std::regex recurses once per character.
class TagPattern {
public:
    struct Match {
        std::size_t begin = 0, end = 0;            // the whole tag pair
        std::size_t valueBegin = 0, valueEnd = 0;  // VALUE
        std::size_t innerBegin = 0, innerEnd = 0;  // INNER
    };
    constexpr TagPattern(std::string_view open, std::string_view close) : open_(open), close_(close) {}
    // The leftmost match starting at or after `from`.
    std::optional<Match> Find(std::string_view text, std::size_t from = 0) const;

private:
    std::string_view open_;   // "<a href="
    std::string_view close_;  // "</a>"
};

// A text that opens links written <a href=target>link text</a> when the player taps on a
// link's glyphs. Placed on template objects; no game code drives it. The text is drawn as
// given: the toolkit decides whether the link mark-up shows.
// - The boxes follow the glyphs the link text drew, found through each glyph's place in the
//   source text, so mark-up, blanks and multi-character clusters do not shift them.
// - `_showTestBound` marks every box with a translucent rectangle on the first frame.
class BnlRichText final : public eng::Text, public eng::IPointerClickHandler {
public:
    BnlRichText() = default;

    // A link: VALUE the target, INNER the link text.
    static constexpr TagPattern _hrefRegex{"<a href=", "</a>"};
    // A colour tag inside a link text: INNER its text.
    static constexpr TagPattern _colorRegex{"<color=", "</color>"};

    std::vector<HyperlinkInfo> _hyperlinkInfoList;  // the links of the text parsed last
    bool _showTestBound = true;

    // [Links]
    // - GetOutputText parses `outputText` into the link list and returns the text with each
    //   link replaced by its link text (blanks and line feeds before the last link dropped);
    //   the returned text is not shown.
    // - InitHyperlinkInfo parses the widget's own text.
    // - InitHyperlinkBox fills the boxes from the widget's mesh and the layout it was built
    //   from (quad q drew glyph q); links of a text other than the widget's get none.
    // - HyperlinkInfos re-lays the text when it changed and answers the links with their boxes.
    std::string GetOutputText(const std::string& outputText);
    void InitHyperlinkInfo();
    void InitHyperlinkBox(const std::vector<eng::UIVertex>& toFill, const eng::TextLayout& layout);
    const std::vector<HyperlinkInfo>& HyperlinkInfos();
    // One child "GOBoundBox[<target>]" per box, a plain image in a random translucent colour
    // that lets pointers through.
    void AddVisibleBound();

    // Opens the target of the first box, link by link, that holds the tap.
    void OnPointerClick(eng::PointerEventData& eventData) override;

    void Start() override;  // runs on the first frame: the debug rectangles
    void Deserialize(const eng::TemplateFields& fields) override;

    BnlRichText(const BnlRichText&) = delete;
    BnlRichText& operator=(const BnlRichText&) = delete;

protected:
    // The toolkit's mesh first, then the links of the current text; boxes follow on demand.
    void OnPopulateMesh(std::vector<eng::UIVertex>& toFill) override;

private:
    struct SourceRange {
        std::size_t begin = 0, end = 0;  // bytes of a link text in the parsed text
    };
    std::string parsedText_;                // the text the link list was parsed from
    std::vector<SourceRange> linkSources_;  // one per link
    bool boxesStale_ = true;
};
