#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Shared vocabulary of the .NET binary record format: record kinds, member kinds,
// primitive kinds and the type names the reference serialiser writes.
namespace nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : std::uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

// Byte size of a fixed-size primitive; 0 for the kinds this reader does not take
// (Char is variable-length UTF-8, Decimal is text, Null and String are not values).
std::size_t PrimitiveSize(PrimitiveType type);

// How one member is declared in a class record. className is the type name for
// SystemClass and Class members; libraryId names the library of a Class member.
struct MemberType {
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray members
    std::string className;
    std::int32_t libraryId = 0;

    static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static MemberType PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::None, {}, 0}; }
    static MemberType AnyObject() { return {BinaryType::Object, PrimitiveType::None, {}, 0}; }
    static MemberType SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0}; }
    static MemberType Class(std::string name, std::int32_t library) { return {BinaryType::Class, PrimitiveType::None, std::move(name), library}; }
};

// Type names as the reference serialiser spells them. Generic arguments are written
// assembly-qualified in double brackets: List`1[[System.Int32, mscorlib, ...]].
inline constexpr std::string_view kCorlibAssembly =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// "System.Int32" -> "System.Int32, mscorlib, Version=4.0.0.0, ..."
std::string CorlibQualified(std::string_view typeName);
// "ItemData", "Lib, Version=..." -> "ItemData, Lib, Version=..."
std::string Qualified(std::string_view typeName, std::string_view assembly);
// ("System.Collections.Generic.List`1", {"System.Int32, mscorlib, ..."}) ->
// "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]"
std::string GenericName(std::string_view genericType, std::initializer_list<std::string_view> qualifiedArguments);

// Drops the assembly part of every generic argument, so that names written by another
// program (another library name or version) compare equal:
// "Dictionary`2[[System.String, mscorlib, ...],[ItemData, Lib, ...]]" -> "Dictionary`2[[System.String],[ItemData]]".
// Returns none for a name that is not a plain or generic type name (or nests too deep).
std::optional<std::string> StripAssemblyNames(std::string_view typeName);

}  // namespace nrbf
