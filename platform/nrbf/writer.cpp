/*
 * Turns calls into bytes of the .NET binary format and hands out the object ids those bytes carry.
 * Each record method appends a type byte and then its fields to the one output vector, so the
 * order of calls is the order in the stream. Strings, class layouts and type details go through
 * shared helpers, so class records and array headers describe a type in the same way. The id
 * generator works apart from the writer: the caller asks it for an id and passes that id on.
 */
#include "platform/nrbf/writer.h"

namespace nrbf {

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
    Int32(rootId);
    Int32(headerId);
    Int32(1);  // major version
    Int32(0);  // minor version
}

void Writer::Library(std::int32_t id, std::string_view name) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    Int32(id);
    LengthPrefixed(name);
}

void Writer::ClassWithMembersAndTypes(std::int32_t id, const ClassLayout& layout, std::int32_t libraryId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    Layout(id, layout);
    Int32(libraryId);
}

void Writer::SystemClassWithMembersAndTypes(std::int32_t id, const ClassLayout& layout) {
    Byte(static_cast<std::uint8_t>(RecordType::SystemClassWithMembersAndTypes));
    Layout(id, layout);
}

void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
    Int32(id);
    Int32(metadataId);
}

void Writer::String(std::int32_t id, std::string_view utf8) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
    Int32(id);
    LengthPrefixed(utf8);
}

void Writer::MemberReference(std::int32_t idRef) {
    Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
    Int32(idRef);
}

void Writer::Null() { Byte(static_cast<std::uint8_t>(RecordType::ObjectNull)); }

void Writer::ArrayOfInt32(std::int32_t id, std::span<const std::int32_t> values) {
    Byte(static_cast<std::uint8_t>(RecordType::ArraySinglePrimitive));
    Int32(id);
    Int32(static_cast<std::int32_t>(values.size()));
    Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
    for (std::int32_t v : values) Int32(v);
}

void Writer::BinaryArraySingle(std::int32_t id, std::int32_t length, const MemberType& elementType) {
    Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
    Int32(id);
    Byte(0);   // single-dimension array
    Int32(1);  // rank
    Int32(length);
    Byte(static_cast<std::uint8_t>(elementType.binaryType));
    TypeInfo(elementType);
}

void Writer::MessageEnd() { Byte(static_cast<std::uint8_t>(RecordType::MessageEnd)); }

void Writer::Int32(std::int32_t v) {
    // Shifting an unsigned copy gives little-endian bytes on any host, for negative values too:
    // 258 becomes 02 01 00 00 and -1 becomes FF FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void Writer::Int64(std::int64_t v) {
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
}

void Writer::Boolean(bool v) { Byte(v ? 1 : 0); }

void Writer::LengthPrefixed(std::string_view s) {
    // Seven bits per byte, low bits first, high bit set while more follow.
    auto n = static_cast<std::uint32_t>(s.size());
    // For a length of 300 the first byte is 0xAC (the low seven bits, 44, plus the high bit) and
    // the shift leaves 2 for the last byte. A length of 0 skips the loop and gives one zero byte.
    while (n >= 0x80) {
        Byte(static_cast<std::uint8_t>(n | 0x80));
        n >>= 7;
    }
    Byte(static_cast<std::uint8_t>(n));
    out_.insert(out_.end(), s.begin(), s.end());
}

// Only the count of names is written, so memberTypes must have just as many entries. All type
// bytes come before the first type detail, so the last two loops cannot be merged.
void Writer::Layout(std::int32_t id, const ClassLayout& layout) {
    Int32(id);
    LengthPrefixed(layout.name);
    Int32(static_cast<std::int32_t>(layout.memberNames.size()));
    for (const std::string& name : layout.memberNames) LengthPrefixed(name);
    for (const MemberType& t : layout.memberTypes) Byte(static_cast<std::uint8_t>(t.binaryType));
    for (const MemberType& t : layout.memberTypes) TypeInfo(t);
}

void Writer::TypeInfo(const MemberType& t) {
    switch (t.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: Byte(static_cast<std::uint8_t>(t.primitive)); break;
    case BinaryType::SystemClass: LengthPrefixed(t.className); break;
    case BinaryType::Class:
        LengthPrefixed(t.className);
        Int32(t.libraryId);
        break;
    default: break;  // String, Object and the object/string arrays carry no extra info
    }
}

// Looking up "a", "b", "a" returns 1, 2, 1 and still uses up 3, so the next new object gets 4.
// Looking up "a" twice in a row uses one number.
IdGenerator::Id IdGenerator::ForString(std::string_view text) {
    if (hasPrevious_ && previousIsString_ && previousText_ == text) return {previousId_, false};
    auto [it, isNew] = strings_.try_emplace(text, current_);
    ++current_;
    hasPrevious_ = true;
    previousIsString_ = true;
    previousText_ = text;
    previousId_ = it->second;
    return {it->second, isNew};
}

// Shares the counter and the memory of the last lookup with ForString, so a string looked up
// between two lookups of one object makes the second take a number.
IdGenerator::Id IdGenerator::ForObject(const void* identity) {
    if (hasPrevious_ && !previousIsString_ && previousObject_ == identity) return {previousId_, false};
    auto [it, isNew] = objects_.try_emplace(identity, current_);
    ++current_;
    hasPrevious_ = true;
    previousIsString_ = false;
    previousObject_ = identity;
    previousId_ = it->second;
    return {it->second, isNew};
}

}  // namespace nrbf
