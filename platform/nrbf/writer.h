#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nrbf/nrbf.h"

namespace nrbf {

// Record-level writer of the .NET binary format. It writes exactly the records it is
// told to, in that order; the caller lays out the object graph.
// - Member values of a class record follow it: primitives through Int32/Int64/Boolean,
//   everything else as one record (String, MemberReference, Null or an inline class).
// - Nothing is checked here; a wrong sequence gives a file the readers refuse.
class Writer {
public:
    struct ClassLayout {
        std::string name;
        std::vector<std::string> memberNames;
        std::vector<MemberType> memberTypes;
    };

    void Header(std::int32_t rootId, std::int32_t headerId = -1);
    void Library(std::int32_t id, std::string_view name);
    void ClassWithMembersAndTypes(std::int32_t id, const ClassLayout& layout, std::int32_t libraryId);
    void SystemClassWithMembersAndTypes(std::int32_t id, const ClassLayout& layout);
    // A further object of a class whose layout the object metadataId already wrote.
    void ClassWithId(std::int32_t id, std::int32_t metadataId);
    void String(std::int32_t id, std::string_view utf8);
    void MemberReference(std::int32_t idRef);
    void Null();
    void ArrayOfInt32(std::int32_t id, std::span<const std::int32_t> values);
    // A single-dimension array header; its elements follow as records (or raw primitives).
    void BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberType& elementType);
    void MessageEnd();

    void Int32(std::int32_t v);
    void Int64(std::int64_t v);
    void Boolean(bool v);

    const std::vector<std::uint8_t>& bytes() const { return out_; }
    std::vector<std::uint8_t> Take() { return std::move(out_); }
    void Reserve(std::size_t n) { out_.reserve(n); }

private:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    void LengthPrefixed(std::string_view s);
    void Layout(std::int32_t id, const ClassLayout& layout);
    void TypeInfo(const MemberType& t);

    std::vector<std::uint8_t> out_;
};

// Object ids numbered the way the reference serialiser numbers them, so that our file
// and one it writes for the same graph agree byte for byte:
// - every lookup of an object takes the next number, even when the object is already
//   known (its old id is returned), except a lookup of the object looked up last;
// - value-type instances written inline take the next number, negated, and are not kept.
// Strings are identified by value, other objects by an address the caller chooses.
// String views must stay valid for the life of the generator.
class IdGenerator {
public:
    struct Id {
        std::int32_t id;
        bool isNew;
    };

    Id ForString(std::string_view text);
    Id ForObject(const void* identity);
    std::int32_t ForValueType() { return -(current_++); }

private:
    std::int32_t current_ = 1;
    bool hasPrevious_ = false;
    bool previousIsString_ = false;
    std::string_view previousText_;
    const void* previousObject_ = nullptr;
    std::int32_t previousId_ = 0;
    std::unordered_map<std::string_view, std::int32_t> strings_;
    std::unordered_map<const void*, std::int32_t> objects_;
};

}  // namespace nrbf
