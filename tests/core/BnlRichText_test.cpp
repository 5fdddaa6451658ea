/*
 * Checks how link mark-up in a text becomes index ranges, boxes and tappable areas. Some tests
 * feed strings to the parser and read the link list it fills; others lay out a text, find a
 * glyph's screen position through its byte offset in the source, tap there and read which target
 * the device was asked to open. Offsets count the mark-up too, so they index the string as
 * written, whereas link indices count characters of the output. A tap's result is read from
 * device-wide state, which is cleared before each tap.
 */
#include "core/BnlRichText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/ui/image.h"
#include "tests/core/widget_test_support.h"

namespace {

using eng::Vec2;

// Provides a laid-out text in the screen centre and the two steps the tap tests chain:
// ScreenOfChar turns a source byte into a point, TapOpens turns a point into the opened target.
class BnlRichTextTest : public widgettest::WidgetTest {
protected:
    // Set before a test can tap a link, since such a tap ends in the device's OpenURL.
    BnlRichTextTest() { eng::Device::SetHeadless(true); }

    // The closing step gives the text its first frame, in which the debug rectangles are also
    // made; `_showTestBound` therefore has to be set before it.
    BnlRichText* MakeText(const std::string& text, Vec2 size = {600, 200}, bool showBounds = false) {
        eng::SceneObject* o = Box(canvasObject, "Rich", {0, 0}, size);
        auto* t = o->AddComponent<BnlRichText>();
        t->text = text;
        t->fontSize = 40;
        t->_showTestBound = showBounds;
        Step();
        return t;
    }

    // Screen point at the middle of the glyph drawn for the source byte `at`.
    Vec2 ScreenOfChar(BnlRichText* t, int at) {
        const auto layout = t->GetLayout();
        const auto& mesh = t->GetMesh();
        // Glyph q owns the four mesh vertices from q * 4 on, so the loop also stops where the mesh
        // holds no full quad for a glyph.
        for (std::size_t q = 0; q < layout->glyphs.size() && q * 4 + 3 < mesh.size(); ++q)
            if (layout->glyphs[q].byteOffset == at) {
                // Vertices 0 and 2 are opposite corners, so their mean is the middle of the quad,
                // in the text's local space.
                const Vec2 local = (mesh[q * 4].position + mesh[q * 4 + 2].position) * 0.5f;
                return t->transform().TransformPoint(local);
            }
        // The failure does not end the test: the caller goes on with the point {0, 0}.
        ADD_FAILURE() << "no glyph for byte " << at;
        return {};
    }

    // The target a tap at `p` opened, "" for none.
    std::string TapOpens(Vec2 p) {
        // Clears the record, or the target of an earlier tap would pass for the result of this
        // one.
        eng::Device::OpenURL("");
        Tap(p);
        return eng::Device::LastOpenedURL();
    }
};

struct ParseCase {
    const char* text;
    std::vector<HyperlinkInfo> links;  // Name, StartIndex, EndIndex
};

// EndIndex is one past the last character. In the first case "ab" takes 0 and 1, the blank before
// the link is dropped, and "c d" fills 2 to 4, giving {2, 5}. Tags nested in a link add nothing,
// so "go" inside a colour tag is {0, 2}.
TEST_F(BnlRichTextTest, GetOutputTextFindsEveryLinkAndItsIndices) {
    const ParseCase cases[] = {
        {"ab <a href=x1>c d</a> e", {{2, 5, "x1", {}}}},  // the blank inside the link counts
        {"<a href=x2><color=red>go</color></a>", {{0, 2, "x2", {}}}},
        {"<a href=a>x y</a> z <a href=b>w</a>", {{0, 3, "a", {}}, {3, 4, "b", {}}}},
        {"<a href=u>one\ntwo</a>", {{0, 7, "u", {}}}},  // a link text may span lines
        {"é <a href=q>ü</a>", {{1, 2, "q", {}}}},       // characters, not bytes
        {"no links here", {}},
        {"<a href=>empty target</a> <a href=x y>blank</a>", {}},
        {"<a href=x>never closed", {}},
        {"<a href=bad target><a href=ok>yes</a>", {{17, 20, "ok", {}}}},  // text before a link counts, blanks not
    };
    BnlRichText* t = MakeText("");
    for (const ParseCase& c : cases) {
        // Called for its side effect on the link list. The list must start afresh with each call,
        // or the cases without links would still see those of the case before.
        t->GetOutputText(c.text);
        ASSERT_EQ(t->_hyperlinkInfoList.size(), c.links.size()) << c.text;
        for (std::size_t i = 0; i < c.links.size(); ++i) {
            EXPECT_EQ(t->_hyperlinkInfoList[i].Name, c.links[i].Name) << c.text;
            EXPECT_EQ(t->_hyperlinkInfoList[i].StartIndex, c.links[i].StartIndex) << c.text;
            EXPECT_EQ(t->_hyperlinkInfoList[i].EndIndex, c.links[i].EndIndex) << c.text;
        }
    }
    // The blank before the link is gone from the output, those inside and after it stay.
    EXPECT_EQ(t->GetOutputText("ab <a href=x1>c d</a> e"), "abc d e");
}

TEST_F(BnlRichTextTest, TapOnALinkGlyphOpensItsTargetAndNowhereElse) {
    const std::string text = "ab <a href=x1>c d</a> e";
    BnlRichText* t = MakeText(text);
    ASSERT_EQ(t->HyperlinkInfos().size(), 1u);
    ASSERT_EQ(t->HyperlinkInfos()[0].BoxList.size(), 1u);
    const struct {
        char c;
        const char* opens;
    } cases[] = {{'a', ""}, {'c', "x1"}, {'d', "x1"}, {'e', ""}};
    for (const auto& c : cases) {
        // "a" is also the link tag's letter, which draws no glyph: take the plain one.
        const int at = static_cast<int>(c.c == 'a' ? text.find(c.c) : text.rfind(c.c));
        EXPECT_EQ(TapOpens(ScreenOfChar(t, at)), c.opens) << "tap on " << c.c;
    }
    // Bytes 14 and 16 are "c" and "d"; the blank at 15 is reached by halving the distance between
    // their middles.
    const Vec2 between = (ScreenOfChar(t, 14) + ScreenOfChar(t, 16)) * 0.5f;
    EXPECT_EQ(TapOpens(between), "x1") << "the blank inside the link lies in its box";
    // The 600 x 200 widget ends at x = 840 and y = 860, so this point is 10 units inside its lower
    // right corner.
    EXPECT_EQ(TapOpens({540 + 290, 960 - 90}), "") << "inside the widget, away from every glyph";
}

TEST_F(BnlRichTextTest, WrappedLinkGetsABoxPerLineAndEachOpensIt) {
    const std::string text = "<a href=w>one two three four five</a>";
    BnlRichText* t = MakeText(text, {300, 400});
    const auto layout = t->GetLayout();
    std::set<int> lines;
    // Bounds of the link's visible text in the source: from just after the opening tag up to the
    // closing one.
    const std::size_t begin = text.find('>') + 1, end = text.rfind("</a>");
    for (const auto& g : layout->glyphs)
        if (static_cast<std::size_t>(g.byteOffset) >= begin && static_cast<std::size_t>(g.byteOffset) < end)
            lines.insert(g.line);
    // On a single line the comparison of boxes with lines would be 1 to 1 and prove nothing about
    // wrapping.
    ASSERT_GE(lines.size(), 2u) << "the test needs the link to wrap";
    ASSERT_EQ(t->HyperlinkInfos().size(), 1u);
    EXPECT_EQ(t->HyperlinkInfos()[0].BoxList.size(), lines.size());

    EXPECT_EQ(TapOpens(ScreenOfChar(t, static_cast<int>(begin))), "w") << "first line";
    EXPECT_EQ(TapOpens(ScreenOfChar(t, static_cast<int>(end) - 1)), "w") << "last line";
    for (const auto& g : layout->glyphs)
        EXPECT_GE(static_cast<std::size_t>(g.byteOffset), begin) << "the mark-up draws no glyph";
}

TEST_F(BnlRichTextTest, TextWithoutLinksHasNoBoxesAndTapsOpenNothing) {
    BnlRichText* t = MakeText("plain words only");
    EXPECT_TRUE(t->HyperlinkInfos().empty());
    EXPECT_EQ(TapOpens(ScreenOfChar(t, 0)), "");
}

TEST_F(BnlRichTextTest, ChangedTextMovesTheBoxes) {
    BnlRichText* t = MakeText("<a href=old>here</a>");
    t->text = "far away: <a href=new>there</a>";
    // No frame passes after the change, so layout and mesh must already follow the new text when
    // asked. Byte 22 is the "t" of "there": 10 bytes of plain text and 12 of opening tag come
    // before it.
    EXPECT_EQ(TapOpens(ScreenOfChar(t, 22)), "new");
    ASSERT_EQ(t->HyperlinkInfos().size(), 1u);
    EXPECT_EQ(t->HyperlinkInfos()[0].Name, "new");
}

// The marks are child objects of the text, one for each box, in link order. Both links fit on one
// line, so each has a single box and two marks are expected.
TEST_F(BnlRichTextTest, DebugRectanglesMarkEachBoxOnTheFirstFrame) {
    for (bool show : {true, false}) {
        BnlRichText* t = MakeText("<a href=x1>c d</a> and <a href=x2>e</a>", {600, 200}, show);
        std::vector<eng::SceneObject*> marks;
        for (const auto& child : t->gameObject().children()) marks.push_back(child.get());
        if (!show) {
            EXPECT_TRUE(marks.empty());
            continue;
        }
        ASSERT_EQ(marks.size(), 2u);
        const auto& links = t->HyperlinkInfos();
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(marks[i]->name(), "GOBoundBox[" + links[i].Name + "]");
            const auto* img = marks[i]->GetComponent<eng::Image>();
            ASSERT_NE(img, nullptr);
            EXPECT_FALSE(img->raycastTarget);
            EXPECT_FLOAT_EQ(img->color.a, 0.2f);
            const eng::Rect box = links[i].BoxList[0];
            // Boxes are kept in the text's local space, so a child's local position compares with
            // them directly.
            const eng::Vec2 centre = marks[i]->transform().localPosition().xy();
            EXPECT_NEAR(centre.x, box.Center().x, 0.01f);
            EXPECT_NEAR(centre.y, box.Center().y, 0.01f);
            EXPECT_NEAR(marks[i]->transform().RectSize().x, box.w, 0.01f);
        }
        EXPECT_EQ(TapOpens(ScreenOfChar(t, 11)), "x1") << "the marks let taps through";
        engine().Destroy(&t->gameObject());
        Step();
    }
}

}  // namespace
