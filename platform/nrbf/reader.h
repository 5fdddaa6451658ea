#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/nrbf.h"

// Record-level reader of the .NET binary format, bound to a caller's list of classes.
// It takes the records an object graph of plain classes, strings, primitive arrays and
// single-dimension arrays needs (header, library, class with members and types, class
// with id, string, member reference, null, binary array, primitive array, message end)
// and refuses every other record kind, every class not on the list and any stream that
// breaks a limit. Every length is checked against the bytes left before anything is
// allocated for it.
namespace nrbf {

// A save of thousands of dolls stays far below these.
struct Limits {
    std::size_t maxBytes = 4u << 20;
    std::size_t maxObjects = 1u << 20;
    std::size_t maxValues = 1u << 21;  // members and array elements together
    std::size_t maxMembers = 1024;     // members of one class
    int maxDepth = 12;                 // nesting of inline records (value types, inline arrays)
};

struct ReadOptions {
    // Accepted class names with the assembly part of generic arguments stripped
    // (see StripAssemblyNames): "PlayerData", "System.Collections.Generic.List`1[[System.Int32]]".
    std::vector<std::string> classNames;
    Limits limits;
};

// One member of a class or element of an array.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::int32_t id = 0;      // Object: the id of the object, written inline or referenced
    std::uint64_t bits = 0;   // Primitive: raw little-endian bits, zero-extended

    // None unless the value is a primitive of exactly that kind.
    std::optional<std::int32_t> AsInt32() const;
    std::optional<std::int64_t> AsInt64() const;
    std::optional<bool> AsBoolean() const;
};

struct ClassInfo {
    std::string_view name;  // as written
    std::string plainName;  // generic arguments without assembly names
    std::vector<std::string_view> memberNames;
    std::vector<MemberType> memberTypes;
};

struct Object {
    enum class Kind : std::uint8_t { Class, String, PrimitiveArray, Array };
    Kind kind = Kind::Class;
    PrimitiveType primitive = PrimitiveType::None;  // PrimitiveArray: element kind
    std::int32_t id = 0;
    std::uint32_t classIndex = 0;  // Class
    std::uint32_t first = 0;       // Class, Array: first member or element in the value table
    std::uint32_t count = 0;       // members, elements, or primitive elements
    std::string_view bytes;        // String: UTF-8 text; PrimitiveArray: raw elements
};

// The parsed records. Views point into the parsed bytes, which must outlive it.
class Document {
public:
    std::int32_t rootId() const { return rootId_; }
    std::size_t objectCount() const { return objects_.size(); }

    // Null when no object has that id.
    const Object* Find(std::int32_t id) const;
    // Null unless the object exists, is a class object and its plain name is plainName.
    const Object* FindClass(std::int32_t id, std::string_view plainName) const;
    const ClassInfo& ClassOf(const Object& o) const { return classes_[o.classIndex]; }
    // Members of a class object in stream order, or the elements of an array.
    std::span<const Value> Values(const Object& o) const;
    // Null when the class object has no member of that name. hint: the member's
    // expected position, tried first.
    const Value* Member(const Object& o, std::string_view name, std::size_t hint = 0) const;
    // The text of a string object; invalid UTF-8 sequences read as U+FFFD, as the
    // reference reader does.
    std::string Text(const Object& o) const;
    // The elements of an Int32 primitive array; none for any other object.
    std::optional<std::vector<std::int32_t>> Int32s(const Object& o) const;

private:
    friend class Parser;
    std::int32_t rootId_ = 0;
    std::vector<Object> objects_;
    std::vector<Value> values_;
    std::deque<ClassInfo> classes_;  // stable while nested records add classes
    // Writers number objects 1, 2, 3... and value types -1, -2, -3...: those ids index
    // a table each (index + 1, 0 for none), any other id goes to the map.
    std::vector<std::uint32_t> denseIds_;
    std::vector<std::uint32_t> negativeIds_;  // by -id
    std::unordered_map<std::int32_t, std::uint32_t> sparseIds_;
};

struct ParseResult {
    std::optional<Document> document;
    std::string error;  // why the stream was refused, with the byte offset
};

ParseResult Parse(std::span<const std::uint8_t> bytes, const ReadOptions& options);

}  // namespace nrbf
