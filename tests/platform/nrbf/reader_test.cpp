/*
 * Checks a reader of .NET binary-format object streams by building small streams with the matching
 * Writer and parsing them back. Stream frames each body with the header, a library and the end
 * record, and Options lists the class names the reader may accept. Good streams are read through
 * Document by object id and member name. Bad ones must yield no document and an error that names
 * the cause, and where the Writer's calls don't give the needed bytes, the tests patch the
 * finished stream or splice raw records into it.
 */
#include "platform/nrbf/reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/nrbf/writer.h"

namespace nrbf {
namespace {

using Bytes = std::vector<uint8_t>;

// A stream with root object 1, the library 2 and whatever body writes.
Bytes Stream(const std::function<void(Writer&)>& body) {
    // The header only announces object 1; the body has to define it or parsing ends with "no root
    // object". The library's 2 is not an object id: bodies below write an object 2 as well without
    // causing a duplicate.
    Writer w;
    w.Header(1);
    w.Library(2, "Tests, Version=0.0.0.0");
    body(w);
    w.MessageEnd();
    return w.Take();
}

// Names and types are matched by position. Member values follow in the stream without their names,
// so Node has to write x, s and items in exactly this order.
const Writer::ClassLayout kNode{"Node", {"x", "s", "items"},
                                {MemberType::Primitive(PrimitiveType::Int32), MemberType::String(),
                                 MemberType::PrimitiveArray(PrimitiveType::Int32)}};

// The string gets id + 100 as an object id of its own, so node 1 also takes 101. The array is only
// referred to by id, which lets a caller define it later or leave it out.
void Node(Writer& w, int32_t id, int32_t arrayId) {
    w.ClassWithMembersAndTypes(id, kNode, 2);
    w.Int32(42);
    // The literal is split because a hex escape takes in every hex digit that follows, and 'b' is
    // one.
    w.String(id + 100, "a\xFF" "b");
    w.MemberReference(arrayId);
}

// The list entry for the generic class has no assembly names, the same form that
// StripAssemblyNames returns.
ReadOptions Options() {
    ReadOptions o;
    o.classNames = {"Node", "System.Collections.Generic.List`1[[System.Int32]]"};
    return o;
}

TEST(NrbfReaderTest, ReadsAGraphWithForwardReferences) {
    Bytes b = Stream([](Writer& w) {
        // Array 3 is written after the node that points to it, so the reader can't resolve a
        // reference when it meets it.
        Node(w, 1, 3);
        const int32_t values[] = {7, -8, 9};
        w.ArrayOfInt32(3, values);
    });
    ParseResult r = Parse(b, Options());
    ASSERT_TRUE(r.document) << r.error;
    const Document& d = *r.document;
    const Object* root = d.FindClass(d.rootId(), "Node");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(d.Member(*root, "x")->AsInt32(), 42);
    // Accessors do not widen: an Int32 value read as Int64 gives no value.
    EXPECT_FALSE(d.Member(*root, "x")->AsInt64().has_value());
    EXPECT_EQ(d.Text(*d.Find(d.Member(*root, "s")->id)), "a\xEF\xBF\xBD" "b");  // bad UTF-8 as U+FFFD
    EXPECT_EQ(d.Int32s(*d.Find(d.Member(*root, "items")->id)), (std::vector<int32_t>{7, -8, 9}));
    EXPECT_EQ(d.Member(*root, "missing"), nullptr);
    EXPECT_EQ(d.Find(2), nullptr);
}

TEST(NrbfReaderTest, FindsObjectsByFarAndNegativeIds) {
    Bytes b = Stream([](Writer& w) {
        // The three strings that follow fill the array's slots inline. Their ids lie too far apart
        // to serve as indexes into a plain table.
        w.BinaryArraySingle(1, 3, MemberType::AnyObject());
        w.String(-5, "minus");
        w.String(1 << 30, "far");
        w.String(-(1 << 30), "far minus");
    });
    ParseResult r = Parse(b, Options());
    ASSERT_TRUE(r.document) << r.error;
    EXPECT_EQ(r.document->Text(*r.document->Find(-5)), "minus");
    EXPECT_EQ(r.document->Text(*r.document->Find(1 << 30)), "far");
    EXPECT_EQ(r.document->Text(*r.document->Find(-(1 << 30))), "far minus");
    // The ids include close neighbours of used ones, the library's 2 and both ends of the range.
    // INT32_MIN has no positive counterpart, so a lookup that negates ids would overflow on it.
    for (int32_t id : {-6, -1, 0, 2, INT32_MIN, INT32_MAX}) EXPECT_EQ(r.document->Find(id), nullptr) << id;
}

// Arrays nested inline, each holding the next one.
Bytes NestedArrays(int depth) {
    return Stream([depth](Writer& w) {
        // Each array has one slot, which the next array fills, and the final null fills the
        // innermost. The arrays get ids 1 to depth.
        for (int i = 0; i < depth; ++i) w.BinaryArraySingle(1 + i, 1, MemberType::AnyObject());
        w.Null();
    });
}

TEST(NrbfReaderTest, RefusesBrokenOrHostileStreams) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
        Limits limits;
    };
    // Twenty strings are written against this limit of 10. The other cases run with the default
    // limits.
    Limits fewObjects;
    fewObjects.maxObjects = 10;
    const Case cases[] = {
        {"nesting beyond the limit", NestedArrays(40), "nesting too deep", {}},
        {"more objects than the limit",
         Stream([](Writer& w) {
             for (int i = 0; i < 20; ++i) w.String(1 + i, "x");
         }),
         "too many objects", fewObjects},
        {"reference to an object that never comes", Stream([](Writer& w) { Node(w, 1, 99); }),
         "reference to missing object 99", {}},
        {"root never defined", Stream([](Writer& w) { w.String(5, "x"); }), "no root object", {}},
        {"bytes after the end record",
         [] {
             Bytes b = Stream([](Writer& w) { w.String(1, "x"); });
             b.push_back(0);
             return b;
         }(),
         "bytes after the end record", {}},
        {"an id given twice", Stream([](Writer& w) {
             w.String(1, "x");
             w.String(1, "y");
         }),
         "duplicate object id 1", {}},
        {"a far or negative id given twice", Stream([](Writer& w) {
             // The repeated id is not adjacent to its first use, so comparing with the previous
             // object alone would miss it.
             w.String(-7, "x");
             w.String(2000000, "y");
             w.String(-7, "z");
         }),
         "duplicate object id -7", {}},
        {"class not on the list",
         Stream([](Writer& w) { w.ClassWithMembersAndTypes(1, {"Other", {}, {}}, 2); }), "not accepted", {}},
        {"class id naming a string",
         Stream([](Writer& w) {
             // Id 5 exists but belongs to a string, so finding the id is not enough; the object
             // must also be a class.
             w.String(5, "x");
             w.ClassWithId(1, 5);
         }),
         "class id names no earlier class", {}},
        {"class of an unknown library",
         Stream([](Writer& w) { w.ClassWithMembersAndTypes(1, {"Node", {}, {}}, 7); }), "unknown library id", {}},
        {"member count of 2^31-1",
         [] {
             Bytes b = Stream([](Writer& w) { w.ClassWithMembersAndTypes(1, {"Node", {}, {}}, 2); });
             // The count sits after the record kind, id and the five bytes of "\x04Node".
             std::size_t at = b.size() - 1 - 4 - 4;
             // With no members, nothing stands between the count and the library id. Counting back
             // from the end there is 1 byte of end record, 4 of library id, then the 4 of the
             // count. The bytes FF FF FF 7F, lowest first, read as 2147483647.
             b[at] = b[at + 1] = b[at + 2] = 0xFF;
             b[at + 3] = 0x7F;
             return b;
         }(),
         "member count beyond the end", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadOptions o = Options();
        o.limits = c.limits;
        ParseResult r = Parse(c.bytes, o);
        EXPECT_FALSE(r.document.has_value());
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

// Record kinds a save file never holds are refused wherever they appear.
TEST(NrbfReaderTest, RefusesRecordKindsOutsideTheSaveFile) {
    const std::pair<const char*, Bytes> cases[] = {
        {"object array", {0x10, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"string array", {0x11, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"class without types", {0x03, 1, 0, 0, 0, 4, 'N', 'o', 'd', 'e', 0, 0, 0, 0, 2, 0, 0, 0}},
        {"method call", {0x15, 0, 0, 0, 0}},
        {"typed primitive at the top", {0x08, 0x08, 1, 0, 0, 0}},
        {"null run in an array", {0x07, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2, 0x0D, 3}},
    };
    for (const auto& [name, record] : cases) {
        SCOPED_TRACE(name);
        Bytes b = Stream([](Writer&) {});
        // The end record is a single byte, so the record goes in just before it. The stream has no
        // other body and would fail for want of a root anyway, which is why the error text has to
        // be checked too.
        b.insert(b.end() - 1, record.begin(), record.end());
        ParseResult r = Parse(b, Options());
        EXPECT_FALSE(r.document.has_value());
        EXPECT_NE(r.error.find("not accepted"), std::string::npos) << r.error;
    }
}

TEST(NrbfTypeNameTest, StripsAssemblyNamesOfGenericArguments) {
    // Inside each bracketed argument everything from its first comma is dropped, at any accepted
    // depth: in the nested case x goes from the inner argument and y from the outer. A trailing []
    // is kept. An empty name, unbalanced brackets, other text after the brackets, an assembly on
    // the outermost name and very deep nesting give no result.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"PlayerData", "PlayerData"},
        {"System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]",
         "System.Collections.Generic.List`1[[System.Int32]]"},
        {"System.Collections.Generic.KeyValuePair`2[[System.String, mscorlib],[ItemData, Other, Version=1.2.3.4]][]",
         "System.Collections.Generic.KeyValuePair`2[[System.String],[ItemData]][]"},
        {"A`1[[B`1[[C, x]], y]]", "A`1[[B`1[[C]]]]"},
        {"A`1[[B]]", "A`1[[B]]"},
        {"", std::nullopt},
        {"A`1[[B, x]", std::nullopt},
        {"A`1[[B, x]]trailing", std::nullopt},
        {"A, assembly", std::nullopt},
        {"A`1[[A`1[[A`1[[A`1[[A`1[[A`1[[A`1[[A`1[[A`1[[A`1[[B]]]]]]]]]]]]]]]]]]]]", std::nullopt},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(StripAssemblyNames(name), plain) << name;
}

}  // namespace
}  // namespace nrbf
