/*
 * Turns link mark-up in a text into boxes that answer taps. GetOutputText records each link
 * together with the byte range of its text in the source, and InitHyperlinkBox later collects the
 * mesh quads whose glyphs fall in that range. The link list and linkSources_ run in parallel, one
 * entry per link at the same index. Parsing marks the boxes stale, and HyperlinkInfos rebuilds
 * them when a tap or the debug rectangles ask.
 */
#include "core/BnlRichText.h"

#include <algorithm>
#include <random>

#include "platform/device/device.h"
#include "platform/engine/engine.h"
#include "platform/engine/templates.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform_utility.h"

namespace {

// Compares with six ASCII characters directly, so the answer depends on no locale, and bytes of
// multi-byte characters never count as blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 counts, A9
// does not, so the result is 1.
int CodePoints(const std::string& utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Seeded once, on first use; later calls continue the same sequence.
std::mt19937& Random() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

}  // namespace

// In "<a href=x>go</a>" the value is bytes 8 to 9, the inner text 10 to 12, and end is 16; all
// ends are exclusive.
std::optional<TagPattern::Match> TagPattern::Find(std::string_view text, std::size_t from) const {
    for (std::size_t at = text.find(open_, from); at != std::string_view::npos; at = text.find(open_, at + 1)) {
        Match m;
        m.begin = at;
        m.valueBegin = at + open_.size();
        std::size_t i = m.valueBegin;
        while (i < text.size() && text[i] != '>' && !IsBlank(text[i])) ++i;
        // An empty value, a blank inside it or a missing ">" rejects only this start; the search
        // goes on one byte further.
        if (i == m.valueBegin || i >= text.size() || text[i] != '>') continue;
        m.valueEnd = i;
        m.innerBegin = i + 1;
        const std::size_t close = text.find(close_, m.innerBegin);
        if (close == std::string_view::npos) return std::nullopt;  // no later start can close either
        m.innerEnd = close;
        m.end = close + close_.size();
        return m;
    }
    return std::nullopt;
}

// Link indices count characters of the output, while linkSources_ holds byte offsets into the
// input. "a b <a href=x>go</a>" returns "abgo" with StartIndex 2, EndIndex 4 and the source range
// 14 to 16.
std::string BnlRichText::GetOutputText(const std::string& outputText) {
    _hyperlinkInfoList.clear();
    linkSources_.clear();
    parsedText_ = outputText;
    boxesStale_ = true;
    std::string output;
    std::size_t read = 0;
    while (const auto m = _hrefRegex.Find(outputText, read)) {
        output.append(outputText, read, m->begin - read);
        // Has to run before StartIndex is counted, or the dropped blanks would shift it.
        output.erase(std::remove_if(output.begin(), output.end(), [](char c) { return c == ' ' || c == '\n'; }),
                     output.end());
        HyperlinkInfo info;
        info.StartIndex = CodePoints(output);
        std::size_t sourceBegin = m->innerBegin, sourceEnd = m->innerEnd;
        const std::string_view inner = std::string_view(outputText).substr(sourceBegin, sourceEnd - sourceBegin);
        // With a colour tag, only the text inside that tag becomes the link text. Its offsets are
        // relative to inner, so sourceEnd must be computed before sourceBegin moves: a link text
        // starting at byte 10 with "<color=red>go</color>" gives 21 to 23.
        if (const auto colour = _colorRegex.Find(inner)) {
            sourceEnd = sourceBegin + colour->innerEnd;
            sourceBegin += colour->innerBegin;
        }
        const std::string linkText = outputText.substr(sourceBegin, sourceEnd - sourceBegin);
        output += linkText;
        info.EndIndex = info.StartIndex + CodePoints(linkText);
        info.Name = outputText.substr(m->valueBegin, m->valueEnd - m->valueBegin);
        _hyperlinkInfoList.push_back(std::move(info));
        linkSources_.push_back({sourceBegin, sourceEnd});
        read = m->end;
    }
    output.append(outputText, read);
    return output;
}

void BnlRichText::InitHyperlinkInfo() { GetOutputText(text); }

void BnlRichText::InitHyperlinkBox(const std::vector<eng::UIVertex>& toFill, const eng::TextLayout& layout) {
    // GetOutputText may have parsed some other text, whose byte offsets mean nothing in this
    // layout. The size test keeps linkSources_[k] in range, as the link list is public.
    const bool ownText = parsedText_ == text && linkSources_.size() == _hyperlinkInfoList.size();
    // Lines cut off below the rect drop from the end of the mesh, so quad q is glyph q.
    const std::size_t quads = std::min(toFill.size() / 4, layout.glyphs.size());
    for (std::size_t k = 0; k < _hyperlinkInfoList.size(); ++k) {
        HyperlinkInfo& info = _hyperlinkInfoList[k];
        info.BoxList.clear();
        if (!ownText) continue;
        const SourceRange range = linkSources_[k];
        bool open = false;
        int line = 0;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (std::size_t q = 0; q < quads; ++q) {
            const eng::TextGlyph& g = layout.glyphs[q];
            const auto at = static_cast<std::size_t>(g.byteOffset);
            if (at < range.begin || at >= range.end) continue;
            // A glyph on another line closes the box, so a link wrapped over two lines gets two
            // boxes.
            if (open && g.line != line) {
                info.BoxList.push_back({x0, y0, x1 - x0, y1 - y0});
                open = false;
            }
            for (std::size_t v = q * 4; v < q * 4 + 4; ++v) {
                const eng::Vec2 p = toFill[v].position;
                // The first corner seeds both extremes; starting from zero would stretch the box
                // to the origin.
                if (!open) {
                    x0 = x1 = p.x;
                    y0 = y1 = p.y;
                    line = g.line;
                    open = true;
                }
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
        }
        // The last line has no later glyph to close it. A link that drew nothing gets no box.
        if (open) info.BoxList.push_back({x0, y0, x1 - x0, y1 - y0});
    }
}

// Layout and mesh are fetched first because a mesh rebuild parses again through OnPopulateMesh and
// sets boxesStale_. Without a layout the flag stays set, so the next call tries again. The
// reference is to the live list, which the next parse clears.
const std::vector<HyperlinkInfo>& BnlRichText::HyperlinkInfos() {
    const auto layout = GetLayout();
    const auto& mesh = GetMesh();
    if (parsedText_ != text) InitHyperlinkInfo();
    if (boxesStale_ && layout) {
        InitHyperlinkBox(mesh, *layout);
        boxesStale_ = false;
    }
    return _hyperlinkInfoList;
}

// Parses even when the text is unchanged, so a mesh rebuilt for another reason also marks the
// boxes stale.
void BnlRichText::OnPopulateMesh(std::vector<eng::UIVertex>& toFill) {
    eng::Text::OnPopulateMesh(toFill);
    InitHyperlinkInfo();
}

void BnlRichText::OnPointerClick(eng::PointerEventData& eventData) {
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(transform(), eventData.position,
                                                                       eventData.pressEventCamera(), local))
        return;
    for (const HyperlinkInfo& info : HyperlinkInfos())
        for (const eng::Rect& box : info.BoxList)
            if (box.Contains(local)) {
                // A copy, so the target outlives any new parse that clears the list.
                const std::string target = info.Name;
                eng::Device::OpenURL(target);
                return;
            }
}

void BnlRichText::AddVisibleBound() {
    std::uniform_real_distribution<float> channel(0, 1);
    const std::vector<HyperlinkInfo> links = HyperlinkInfos();
    for (const HyperlinkInfo& info : links) {
        // One colour per link, so all boxes of a wrapped link match.
        const eng::Color colour{channel(Random()), channel(Random()), channel(Random()), 0.2f};
        for (const eng::Rect& box : info.BoxList) {
            eng::SceneObject* o = eng::engine().CreateObject("GOBoundBox[" + info.Name + "]", &gameObject());
            eng::Transform& t = o->transform();
            // Anchored on the widget's pivot, where the boxes' local space has its origin.
            t.anchorMin = t.anchorMax = transform().pivot;
            // A centred pivot goes with placing by the box's centre: a box at x 10 with width 40
            // is placed at 30 and spans 10 to 50.
            t.pivot = {0.5f, 0.5f};
            t.sizeDelta = {box.w, box.h};
            t.anchoredPosition = box.Center();
            auto* image = o->AddComponent<eng::Image>();
            image->color = colour;
            image->raycastTarget = false;
        }
    }
}

// Runs once, so the rectangles do not follow later changes of the text.
void BnlRichText::Start() {
    if (_showTestBound) AddVisibleBound();
}

void BnlRichText::Deserialize(const eng::TemplateFields& f) {
    eng::Text::Deserialize(f);
    _showTestBound = f.Bool("_showTestBound", _showTestBound);
}
