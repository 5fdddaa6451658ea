/*
 * Turns the player record into the bytes of a .NET binary object graph and back. Encoding writes
 * the root first, then drains a queue of objects that were referred to but not yet written.
 * Decoding parses the bytes into a document, then binds the root's members field by field and
 * fails the whole record at the first one that does not fit. Both directions walk
 * PlayerData::ForEachField and ItemData::ForEachSavedField, so those two lists decide the names
 * and order in the file. Both also take their .NET type names from TypeNames, with assemblies for
 * writing and stripped of them for reading.
 */
#include "core/PlayerData.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <type_traits>

#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace {

// The code library our two classes are declared in, as the save file names it.
constexpr std::string_view kLibrary = "PaperDoll, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The field walks hand over const references; the type tests below compare against the plain type,
// so the qualifiers must go first.
template <class T>
using Bare = std::remove_cvref_t<T>;
// True for a std::array of int32_t of whatever length, so one branch serves fixed arrays of
// different sizes.
template <class T>
struct IsIntArray : std::false_type {};
template <std::size_t N>
struct IsIntArray<std::array<int32_t, N>> : std::true_type {};

// Compares position by position: two maps with the same entries in a different order count as
// different, and they would also be written differently.
template <class K, class V>
bool SameEntries(const eng::OrderedMap<K, V>& a, const eng::OrderedMap<K, V>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a.at_index(i) != b.at_index(i)) return false;
    return true;
}

template <class T>
bool FieldEquals(const T& a, const T& b) {
    // A type with at_index is taken for a map; the rest must offer their own ==.
    if constexpr (requires { a.at_index(0); }) return SameEntries(a, b);
    else return a == b;
}

// The .NET type names of the graph. Generic arguments are assembly-qualified, the way
// the reference serialiser writes them; the reader compares them without assemblies.
struct TypeNames {
    std::string text = nrbf::CorlibQualified("System.String");
    std::string int32 = nrbf::CorlibQualified("System.Int32");
    std::string item = nrbf::Qualified("ItemData", kLibrary);

    std::string Dictionary(std::string_view k, std::string_view v) const {
        return nrbf::GenericName("System.Collections.Generic.Dictionary`2", {k, v});
    }
    std::string Pair(std::string_view k, std::string_view v) const {
        return nrbf::GenericName("System.Collections.Generic.KeyValuePair`2", {k, v});
    }
    std::string Comparer(std::string_view k) const {
        return nrbf::GenericName("System.Collections.Generic.GenericEqualityComparer`1", {k});
    }
    std::string List() const { return nrbf::GenericName("System.Collections.Generic.List`1", {int32}); }
};

// Built on the first call, so other statics can use the names whatever their own order of
// initialisation. The references MapTraits returns stay valid because this object lives to the end
// of the program.
const TypeNames& Names() {
    static const TypeNames names;
    return names;
}

// Per map type: the .NET names of its key and value types.
template <class Map>
struct MapTraits;
// The general template is only declared, so a record field of a map type without a specialisation
// here stops the build instead of being saved under a wrong type name.
template <>
struct MapTraits<eng::OrderedMap<std::string, ItemData>> {
    static const std::string& Key() { return Names().text; }
    static const std::string& Val() { return Names().item; }
};
template <>
struct MapTraits<eng::OrderedMap<std::string, std::string>> {
    static const std::string& Key() { return Names().text; }
    static const std::string& Val() { return Names().text; }
};
template <>
struct MapTraits<eng::OrderedMap<int32_t, int32_t>> {
    static const std::string& Key() { return Names().int32; }
    static const std::string& Val() { return Names().int32; }
};

template <class Map>
std::string DictionaryName() { return Names().Dictionary(MapTraits<Map>::Key(), MapTraits<Map>::Val()); }
template <class Map>
std::string PairName() { return Names().Pair(MapTraits<Map>::Key(), MapTraits<Map>::Val()); }
template <class Map>
std::string ComparerName() { return Names().Comparer(MapTraits<Map>::Key()); }

// The form the reader compares with. A name that cannot be stripped is used as it stands.
std::string Plain(const std::string& name) { return nrbf::StripAssemblyNames(name).value_or(name); }

// ---------------------------------------------------------------------------------
// Writing

// The bucket count a dictionary grown by n inserts ends with: 3 at the first insert,
// then the first listed prime of at least twice the old size on each overflow.
int32_t HashSizeAfter(std::size_t n) {
    static constexpr int32_t kPrimes[] = {3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431,
                                          521, 631, 761, 919, 1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839,
                                          7013, 8419, 10103, 12143, 14591, 17519, 21023, 25229, 30293, 36353, 43627, 52361,
                                          62851, 75431, 90523, 108631, 130363, 156437, 187751, 225307, 270371, 324449,
                                          389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263, 1674319,
                                          2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // With eight entries, 3 is too small, prime(6) gives 7, still too small, and prime(14) gives
    // 17, which is written. Zero is reserved for an empty map: the Decoder takes it to mean that
    // there are no pairs.
    if (n == 0) return 0;
    auto prime = [](int64_t min) -> int64_t {
        for (int32_t p : kPrimes)
            if (p >= min) return p;
        // Past the end of the table, odd numbers are tried by division; min | 1 turns an even
        // start into the next odd number.
        for (int64_t c = min | 1;; c += 2) {
            bool isPrime = true;
            for (int64_t d = 3; d * d <= c; d += 2)
                if (c % d == 0) { isPrime = false; break; }
            if (isPrime) return c;
        }
    };
    int64_t size = 3;
    while (static_cast<std::size_t>(size) < n) size = prime(2 * size);
    return static_cast<int32_t>(size);
}

// The backing-array length of a list grown by n appends: 4, then doubling.
std::size_t ListCapacityAfter(std::size_t n) {
    if (n == 0) return 0;
    // Five items do not fit in 4, so the result is 8.
    std::size_t c = 4;
    while (c < n) c *= 2;
    return c;
}

// Addresses that stand for objects with no C++ counterpart of their own.
enum Role { kLibraryRole, kTextComparer, kIntComparer, kEmptyInts, kPairs0, kItems0 = kPairs0 + 3, kRoleCount = kItems0 + 3 };
// Only the addresses count: one byte per role gives each a separate identity for the id generator.
// kPairs0 + i is the pairs array of map number i, kItems0 + i the backing array of list number i.
const char kRoles[kRoleCount] = {};

// Writes one record, breadth first. The first time an object is met it gets an id and a place in
// queue_, and only a reference is written at that spot; its body follows later. The queue holds
// raw pointers into the record, so the record must outlive Run and must not change during it. The
// ids and class markers build up as it goes, so one Encoder serves one Run.
class Encoder {
public:
    explicit Encoder(const PlayerData& data) : data_(data) {}

    std::vector<uint8_t> Run() {
        w_.Reserve(64 * 1024);
        // The root asks for its id before the library does, and the header carries that id, so the
        // order of these calls shows in the bytes.
        int32_t root = ids_.ForObject(&data_).id;
        w_.Header(root);
        library_ = ids_.ForObject(&kRoles[kLibraryRole]).id;
        w_.Library(library_, kLibrary);
        w_.ClassWithMembersAndTypes(root, RootLayout(), library_);
        // The values follow the class description without names. A reader can only match them by
        // position, which works because RootLayout makes the same walk.
        PlayerData::ForEachField([&](const char*, const auto& field) { RootMember(field); }, data_);
        while (!queue_.empty()) {
            // Copied and removed before it is written, because the writer may append further
            // entries. A dictionary, for example, queues its comparer and pairs, and the pairs
            // queue their dolls.
            Pending p = queue_.front();
            queue_.pop_front();
            p.write(*this, p);
        }
        w_.MessageEnd();
        return w_.Take();
    }

private:
    // An object whose body is still to be written. The type of `object` is lost here, so `write`
    // must be the function that casts it back to what was queued: WriteList for a vector,
    // WriteDictionary<T> for a map of type T.
    struct Pending {
        int32_t id;
        const void* object;
        int index;  // map, list or comparer number; element count of an int array
        void (*write)(Encoder&, const Pending&);
    };

    // Describes the root class by name and type for each field. The tests run in the same order as
    // in RootMember, and the two must agree on every type, or the values would not match their
    // description.
    nrbf::Writer::ClassLayout RootLayout() const {
        nrbf::Writer::ClassLayout layout{"PlayerData", {}, {}};
        PlayerData::ForEachField(
            [&](const char* name, const auto& field) {
                using T = Bare<decltype(field)>;
                layout.memberNames.emplace_back(name);
                // What is left after the named types is taken for a map, and DictionaryName
                // compiles only for the map types known to MapTraits.
                if constexpr (std::is_same_v<T, int32_t>) layout.memberTypes.push_back(nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32));
                else if constexpr (std::is_same_v<T, int64_t>) layout.memberTypes.push_back(nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int64));
                else if constexpr (std::is_same_v<T, bool>) layout.memberTypes.push_back(nrbf::MemberType::Primitive(nrbf::PrimitiveType::Boolean));
                else if constexpr (IsIntArray<T>::value) layout.memberTypes.push_back(nrbf::MemberType::PrimitiveArray(nrbf::PrimitiveType::Int32));
                else if constexpr (std::is_same_v<T, std::vector<int32_t>>) layout.memberTypes.push_back(nrbf::MemberType::SystemClass(Names().List()));
                else layout.memberTypes.push_back(nrbf::MemberType::SystemClass(DictionaryName<T>()));
            },
            data_);
        return layout;
    }

    // identity: what the object is known by; object: what its writer reads.
    void Reference(const void* identity, const void* object, int index, void (*write)(Encoder&, const Pending&)) {
        // Exactly one body is queued per identity. Two maps with text keys both refer to
        // kTextComparer: the first queues the comparer, the second writes just the reference.
        auto [id, isNew] = ids_.ForObject(identity);
        if (isNew) queue_.push_back({id, object, index, write});
        w_.MemberReference(id);
    }

    // Strings do not go through the queue: a new one is written in full where it is first used,
    // and one the generator already knows becomes a reference to it.
    void Text(std::string_view text) {
        auto [id, isNew] = ids_.ForString(text);
        if (isNew) w_.String(id, text);
        else w_.MemberReference(id);
    }

    // Numbers and booleans go straight into the root, while arrays, lists and maps leave a
    // reference. A fixed array passes its data pointer and its length, because WriteIntArray does
    // not know the N of the type.
    template <class T>
    void RootMember(const T& field) {
        if constexpr (std::is_same_v<T, int32_t>) w_.Int32(field);
        else if constexpr (std::is_same_v<T, int64_t>) w_.Int64(field);
        else if constexpr (std::is_same_v<T, bool>) w_.Boolean(field);
        else if constexpr (IsIntArray<T>::value) Reference(&field, field.data(), static_cast<int>(field.size()), &Encoder::WriteIntArray);
        else if constexpr (std::is_same_v<T, std::vector<int32_t>>) Reference(&field, &field, ListIndex(field), &Encoder::WriteList);
        else Reference(&field, &field, MapIndex<T>(), &Encoder::WriteDictionary<T>);
    }

    // Lists are told apart by address, not content, so the walk must pass the record's own fields
    // and not copies. A list other than the two named ones gets 2, and kItems0 has room for just
    // these three numbers.
    int ListIndex(const std::vector<int32_t>& l) const {
        return &l == &data_.purecolorLock ? 0 : &l == &data_.veinLock ? 1 : 2;
    }
    template <class Map>
    static int MapIndex() {
        // The number comes from the type alone and picks the identity of the pairs array. The
        // record can therefore hold one filled map of each type: a second would get a reference to
        // the first one's pairs.
        if constexpr (std::is_same_v<Map, eng::OrderedMap<std::string, ItemData>>) return 0;
        else if constexpr (std::is_same_v<Map, eng::OrderedMap<std::string, std::string>>) return 1;
        else return 2;
    }

    // Dictionaries serialise themselves as Version, Comparer, HashSize and, once they
    // have had entries, KeyValuePairs.
    template <class Map>
    static void WriteDictionary(Encoder& e, const Pending& p) {
        const Map& map = *static_cast<const Map*>(p.object);
        const bool textKeys = std::is_same_v<typename Map::value_type::first_type, std::string>;
        nrbf::Writer::ClassLayout layout{DictionaryName<Map>(), {"Version", "Comparer", "HashSize"}, {}};
        layout.memberTypes = {nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32),
                              nrbf::MemberType::SystemClass(ComparerName<Map>()),
                              nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32)};
        // An empty map leaves this member out of the description, so the matching value below is
        // written under the same condition. The two tests must change together.
        if (!map.empty()) {
            layout.memberNames.emplace_back("KeyValuePairs");
            layout.memberTypes.push_back(nrbf::MemberType::SystemClass(PairName<Map>() + "[]"));
        }
        e.w_.SystemClassWithMembersAndTypes(p.id, layout);
        // Version is the entry count, as if each entry had come from one insert. Four entries give
        // Version 4 and HashSize 7.
        e.w_.Int32(static_cast<int32_t>(map.size()));
        e.Reference(&kRoles[textKeys ? kTextComparer : kIntComparer], nullptr, textKeys ? 0 : 1, &Encoder::WriteComparer);
        e.w_.Int32(HashSizeAfter(map.size()));
        if (!map.empty()) e.Reference(&kRoles[kPairs0 + p.index], &map, p.index, &Encoder::WritePairs<Map>);
    }

    // A comparer has no members, so its class record is the whole object. p.object is null here;
    // the index alone tells text keys (0) from integer keys (1).
    static void WriteComparer(Encoder& e, const Pending& p) {
        const std::string& key = p.index == 0 ? Names().text : Names().int32;
        e.w_.SystemClassWithMembersAndTypes(p.id, {Names().Comparer(key), {}, {}});
    }

    template <class Map>
    static void WritePairs(Encoder& e, const Pending& p) {
        const Map& map = *static_cast<const Map*>(p.object);
        const std::string pairName = PairName<Map>();
        e.w_.BinaryArraySingle(p.id, static_cast<int32_t>(map.size()), nrbf::MemberType::SystemClass(pairName));
        int32_t meta = 0;
        for (const auto& [key, value] : map) {
            // Pairs are value types: written inline, each with a fresh negative id.
            int32_t id = e.ids_.ForValueType();
            // The first pair carries the full class description and later ones name its id. Ids of
            // value types are negative, so 0 can stand for "no pair written yet".
            if (meta == 0) {
                meta = id;
                e.w_.SystemClassWithMembersAndTypes(id, {pairName, {"key", "value"}, {KeyType<Map>(), ValueType<Map>(e.library_)}});
            } else {
                e.w_.ClassWithId(id, meta);
            }
            // Text and numbers stand inside the pair, but a doll leaves only a reference, and its
            // body comes after the whole array.
            e.Item(key);
            e.Item(value);
        }
    }

    template <class Map>
    static nrbf::MemberType KeyType() {
        if constexpr (std::is_same_v<typename Map::value_type::first_type, std::string>) return nrbf::MemberType::String();
        else return nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32);
    }
    template <class Map>
    static nrbf::MemberType ValueType(int32_t library) {
        using V = typename Map::value_type::second_type;
        // ItemData is the one value type from our own library, so its type entry needs the library
        // id; this function is static and has to be given it.
        if constexpr (std::is_same_v<V, ItemData>) return nrbf::MemberType::Class("ItemData", library);
        else if constexpr (std::is_same_v<V, std::string>) return nrbf::MemberType::String();
        else return nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32);
    }

    void Item(const std::string& text) { Text(text); }
    void Item(int32_t v) { w_.Int32(v); }
    // The identity is the address of the map entry, so two dolls with equal contents are still two
    // objects in the file.
    void Item(const ItemData& doll) { Reference(&doll, &doll, 0, &Encoder::WriteDoll); }

    static void WriteDoll(Encoder& e, const Pending& p) {
        const ItemData& doll = *static_cast<const ItemData*>(p.object);
        // The first doll written describes the class for all later ones, which carry only their
        // own id and this one. Zero means that none has been written.
        if (e.dollMeta_ == 0) {
            e.dollMeta_ = p.id;
            nrbf::Writer::ClassLayout layout{"ItemData", {}, {}};
            ItemData::ForEachSavedField(
                [&](const char* name, const std::string&) {
                    layout.memberNames.emplace_back(name);
                    layout.memberTypes.push_back(nrbf::MemberType::String());
                },
                doll);
            e.w_.ClassWithMembersAndTypes(p.id, layout, e.library_);
        } else {
            e.w_.ClassWithId(p.id, e.dollMeta_);
        }
        // Same walk as for the member names above, so each text falls under its name. Texts that
        // repeat from doll to doll shrink to references.
        ItemData::ForEachSavedField([&](const char*, const std::string& text) { e.Text(text); }, doll);
    }

    static void WriteIntArray(Encoder& e, const Pending& p) {
        // For int arrays the index field carries the element count, and object points at the first
        // element.
        e.w_.ArrayOfInt32(p.id, std::span<const int32_t>(static_cast<const int32_t*>(p.object), static_cast<std::size_t>(p.index)));
    }

    // Lists serialise their fields: the backing array (its whole capacity), size, version.
    static void WriteList(Encoder& e, const Pending& p) {
        const auto& list = *static_cast<const std::vector<int32_t>*>(p.object);
        // As with dolls, the first list describes the class and the later ones point back to it.
        if (e.listMeta_ == 0) {
            e.listMeta_ = p.id;
            e.w_.SystemClassWithMembersAndTypes(
                p.id, {Names().List(),
                       {"_items", "_size", "_version"},
                       {nrbf::MemberType::PrimitiveArray(nrbf::PrimitiveType::Int32),
                        nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32),
                        nrbf::MemberType::Primitive(nrbf::PrimitiveType::Int32)}});
        } else {
            e.w_.ClassWithId(p.id, e.listMeta_);
        }
        // Empty lists share one empty array, as they do in .NET.
        if (list.empty()) e.Reference(&kRoles[kEmptyInts], &list, p.index, &Encoder::WriteListItems);
        else e.Reference(&kRoles[kItems0 + p.index], &list, p.index, &Encoder::WriteListItems);
        // This is _size and the next line _version: a list filled only by appends has moved its
        // version once per item.
        e.w_.Int32(static_cast<int32_t>(list.size()));
        e.w_.Int32(static_cast<int32_t>(list.size()));
    }

    static void WriteListItems(Encoder& e, const Pending& p) {
        const auto& list = *static_cast<const std::vector<int32_t>*>(p.object);
        std::vector<int32_t> items(list);
        // Filled with zeros up to the capacity: five items become an array of eight with three
        // zeros at the end. The Decoder uses _size to cut them off again.
        items.resize(ListCapacityAfter(list.size()), 0);
        e.w_.ArrayOfInt32(p.id, items);
    }

    const PlayerData& data_;
    nrbf::Writer w_;
    nrbf::IdGenerator ids_;
    std::deque<Pending> queue_;
    // Id of the library record. Run sets it before the first class is written, because the
    // PlayerData and ItemData records both name it.
    int32_t library_ = 0;
    int32_t dollMeta_ = 0;
    int32_t listMeta_ = 0;
};

// ---------------------------------------------------------------------------------
// Reading

// Where the members a reader wants sit in each class the stream defines, worked out
// once per class rather than by name for every object: a save holds hundreds of dolls
// and pairs of one class. Found as Document::Member finds them: the expected position
// first, then the first member of that name.
template <std::size_t N>
class MemberTable {
public:
    using Names = std::array<std::string_view, N>;
    using Positions = std::array<int32_t, N>;  // -1: the class has no such member

    // The class name and member names are kept as views, so the caller's strings must outlive the
    // table; the callers here pass literals and static strings.
    MemberTable(const nrbf::Document& doc, std::string_view plainName, const Names& names)
        : doc_(doc), plainName_(plainName), names_(names) {}

    // Null unless o is a class object of the wanted name.
    const Positions* For(const nrbf::Object& o) {
        if (o.kind != nrbf::Object::Kind::Class) return nullptr;
        // One slot per class index, grown on demand. Growing may move the entries, so a pointer
        // returned by For holds only until the next call to For on the same table.
        if (o.classIndex >= classes_.size()) classes_.resize(o.classIndex + 1);
        Entry& e = classes_[o.classIndex];
        if (!e.known) {
            const nrbf::ClassInfo& info = doc_.ClassOf(o);
            e.known = true;
            e.matches = info.plainName == plainName_;
            for (std::size_t k = 0; k < N; ++k) e.at[k] = Position(info.memberNames, k);
        }
        return e.matches ? &e.at : nullptr;
    }

    // `at` must be what For returned for this object's class, since its positions index straight
    // into the object's values. A member the class lacks gives null, and the caller decides
    // whether that fails.
    const nrbf::Value* Member(const nrbf::Object& o, const Positions& at, std::size_t k) const {
        return at[k] < 0 ? nullptr : &doc_.Values(o)[static_cast<std::size_t>(at[k])];
    }
    std::string_view Name(std::size_t k) const { return names_[k]; }

private:
    struct Entry {
        bool known = false;
        bool matches = false;
        Positions at{};
    };

    int32_t Position(const std::vector<std::string_view>& members, std::size_t k) const {
        // For "key", expected at 0, a class that lists value and then key fails this test, and the
        // search below returns 1.
        if (k < members.size() && members[k] == names_[k]) return static_cast<int32_t>(k);
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i] == names_[k]) return static_cast<int32_t>(i);
        return -1;
    }

    const nrbf::Document& doc_;
    std::string_view plainName_;
    Names names_;
    std::vector<Entry> classes_;  // by class index
};

// Eight bytes at a time: a byte outside ASCII has its top bit set, and the mask tests eight of
// those bits at once. The bytes are copied into the word because the text may start at an
// unaligned address. A text of 11 bytes takes one word and three single tests; an empty one
// passes.
bool IsAscii(std::string_view s) {
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, s.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}

// Counted by the compiler from the field list itself, so a newly added saved field enlarges the
// tables below without a number to keep up to date.
constexpr std::size_t kDollFields = [] {
    std::size_t n = 0;
    ItemData::ForEachSavedField([&](const char*) { ++n; });
    return n;
}();

// The names stand in the order of the walk, so the k-th name belongs to the k-th field that the
// doll reader visits.
constexpr MemberTable<kDollFields>::Names kDollFieldNames = [] {
    MemberTable<kDollFields>::Names names{};
    std::size_t k = 0;
    ItemData::ForEachSavedField([&](const char* name) { names[k++] = name; });
    return names;
}();

// Fills one PlayerData from a parsed document and stops at the first thing that does not fit.
// After a failure the record is partly filled and must be thrown away. The document is held by
// reference and has to outlive the Decoder.
class Decoder {
public:
    explicit Decoder(const nrbf::Document& doc) : doc_(doc), dolls_(doc, "ItemData", kDollFieldNames) {}

    bool Run(PlayerData& out) {
        const nrbf::Object* root = doc_.FindClass(doc_.rootId(), "PlayerData");
        if (!root) return Fail("root is not a PlayerData");
        std::size_t index = 0;
        bool ok = true;
        PlayerData::ForEachField(
            [&](const char* name, auto& field) {
                // The walk cannot be broken off, so after a failure the remaining fields are
                // passed over.
                if (!ok) return;
                // The index is only the place where the member is expected: a file that lists its
                // members in another order still binds by name.
                const nrbf::Value* v = doc_.Member(*root, name, index++);
                if (!v) ok = Fail(std::string("PlayerData has no member ") + name);
                else ok = Bind(name, *v, field);
            },
            out);
        return ok;
    }

    const std::string& error() const { return error_; }

private:
    bool Fail(std::string why) {
        // Only the first reason is kept. Returning false lets callers report and fail in one
        // expression.
        if (error_.empty()) error_ = std::move(why);
        return false;
    }
    bool Fail(std::string_view what, std::string_view why) { return Fail(std::string(what).append(why)); }

    // The scalar overloads put no default in place of a value of the wrong type: they leave the
    // field alone and fail the record.
    bool Bind(const char* name, const nrbf::Value& v, int32_t& out) {
        auto x = v.AsInt32();
        if (!x) return Fail(std::string(name) + " is not an Int32");
        out = *x;
        return true;
    }
    bool Bind(const char* name, const nrbf::Value& v, int64_t& out) {
        auto x = v.AsInt64();
        if (!x) return Fail(std::string(name) + " is not an Int64");
        out = *x;
        return true;
    }
    bool Bind(const char* name, const nrbf::Value& v, bool& out) {
        auto x = v.AsBoolean();
        if (!x) return Fail(std::string(name) + " is not a Boolean");
        out = *x;
        return true;
    }

    template <std::size_t N>
    bool Bind(const char* name, const nrbf::Value& v, std::array<int32_t, N>& out) {
        // Cleared first, so a null array in the file gives all zeros and not whatever the field
        // held.
        out.fill(0);
        if (v.kind == nrbf::Value::Kind::Null) return true;
        const nrbf::Object* o = v.kind == nrbf::Value::Kind::Object ? doc_.Find(v.id) : nullptr;
        auto items = o ? doc_.Int32s(*o) : std::nullopt;
        if (!items) return Fail(std::string(name) + " is not an Int32 array");
        // The length has to match exactly: an array one value short fails the record and is not
        // padded with zeros.
        if (items->size() != N)
            return Fail(std::string(name) + " holds " + std::to_string(items->size()) + " values, not " + std::to_string(N));
        std::copy(items->begin(), items->end(), out.begin());
        return true;
    }

    bool Bind(const char* name, const nrbf::Value& v, std::vector<int32_t>& out) {
        // A null list reads as an empty one.
        out.clear();
        if (v.kind == nrbf::Value::Kind::Null) return true;
        static const std::string kList = Plain(Names().List());
        const nrbf::Object* list = v.kind == nrbf::Value::Kind::Object ? doc_.FindClass(v.id, kList) : nullptr;
        if (!list) return Fail(std::string(name) + " is not a List of Int32");
        const nrbf::Value* items = doc_.Member(*list, "_items", 0);
        const nrbf::Value* size = doc_.Member(*list, "_size", 1);
        if (!items || !size || !size->AsInt32()) return Fail(std::string(name) + " lacks _items or _size");
        std::vector<int32_t> values;
        if (items->kind != nrbf::Value::Kind::Null) {
            const nrbf::Object* array = items->kind == nrbf::Value::Kind::Object ? doc_.Find(items->id) : nullptr;
            auto read = array ? doc_.Int32s(*array) : std::nullopt;
            if (!read) return Fail(std::string(name) + "._items is not an Int32 array");
            values = std::move(*read);
        }
        int32_t n = *size->AsInt32();
        // _items is the whole backing array, so with _size 5 and eight stored values the last
        // three are dropped. A size below zero or beyond the array fails; the sign is tested first
        // because the cast would turn a negative number into a huge one.
        if (n < 0 || static_cast<std::size_t>(n) > values.size()) return Fail(std::string(name) + "._size out of range");
        values.resize(static_cast<std::size_t>(n));
        out = std::move(values);
        return true;
    }

    // The overloads above fit their own types better, so this one is left with the map fields. A
    // null dictionary reads as empty.
    template <class Map>
    bool Bind(const char* name, const nrbf::Value& v, Map& out) {
        out.Clear();
        if (v.kind == nrbf::Value::Kind::Null) return true;
        // These statics exist once per map type, so the long names are put together once and not
        // at each load.
        static const std::string kDictionary = Plain(DictionaryName<Map>());
        static const std::string kPair = Plain(PairName<Map>());
        static const std::string kComparer = Plain(ComparerName<Map>());
        const std::string_view what(name);
        const nrbf::Object* dict = v.kind == nrbf::Value::Kind::Object ? doc_.FindClass(v.id, kDictionary) : nullptr;
        if (!dict) return Fail(what, " is not a " + kDictionary);
        const nrbf::Value* version = doc_.Member(*dict, "Version", 0);
        const nrbf::Value* comparer = doc_.Member(*dict, "Comparer", 1);
        const nrbf::Value* hashSize = doc_.Member(*dict, "HashSize", 2);
        // May be missing without an error, because a dictionary that never had entries is written
        // without it.
        const nrbf::Value* pairs = doc_.Member(*dict, "KeyValuePairs", 3);
        if (!version || !version->AsInt32() || !comparer || !hashSize || !hashSize->AsInt32())
            return Fail(what, " lacks Version, Comparer or HashSize");
        // A null comparer passes; one that is present must be of the class that belongs to this
        // map's key type.
        if (comparer->kind != nrbf::Value::Kind::Null && !(comparer->kind == nrbf::Value::Kind::Object && doc_.FindClass(comparer->id, kComparer)))
            return Fail(what, " has an unknown comparer");
        int32_t buckets = *hashSize->AsInt32();
        if (buckets < 0) return Fail(what, " has a negative HashSize");
        const nrbf::Object* array = nullptr;
        if (pairs && pairs->kind == nrbf::Value::Kind::Object) {
            array = doc_.Find(pairs->id);
            if (!array || array->kind != nrbf::Object::Kind::Array) return Fail(what, ".KeyValuePairs is not an array");
        } else if (pairs && pairs->kind != nrbf::Value::Kind::Null) {
            return Fail(what, ".KeyValuePairs is not an array");
        }
        // .NET reads the pairs only when HashSize is set; pairs it would drop mean a damaged file.
        if (buckets == 0) {
            // An array with no elements is accepted beside a HashSize of 0, since nothing would be
            // lost.
            if (array && array->count != 0) return Fail(what, " has pairs but no HashSize");
            return true;
        }
        if (!array) return Fail(what, " has a HashSize but no KeyValuePairs");
        out.Reserve(array->count);
        // Kept outside the loop so that the pair class is looked up by name once for the whole
        // array, not for each element.
        MemberTable<2> pairShape(doc_, kPair, {"key", "value"});
        // One key object serves all rounds, so a text key can reuse its buffer; Key overwrites it
        // each time.
        typename Map::value_type::first_type key{};
        for (const nrbf::Value& element : doc_.Values(*array)) {
            const nrbf::Object* pair = element.kind == nrbf::Value::Kind::Object ? doc_.Find(element.id) : nullptr;
            const auto* at = pair ? pairShape.For(*pair) : nullptr;
            if (!at) return Fail(what, " holds an element that is not a " + kPair);
            const nrbf::Value* k = pairShape.Member(*pair, *at, 0);
            const nrbf::Value* value = pairShape.Member(*pair, *at, 1);
            if (!k || !value) return Fail(what, " holds a pair without key or value");
            if (!Key(what, *k, key)) return false;
            // The value is read straight into its entry; a key seen before fails the
            // whole record, so what it does to the older entry does not matter.
            const std::size_t before = out.size();
            // Adds an entry when the key is new and otherwise returns the old one, which is why
            // the size is noted just before.
            auto& entry = out[key];
            if (!Item(what, *value, entry)) return false;
            // With three entries before, a new key makes four; still three means the key was
            // already there.
            if (out.size() == before) return Fail(what, " holds a key twice");
        }
        return true;
    }

    bool Key(std::string_view what, const nrbf::Value& v, std::string& out) {
        // Tested here because Item turns a null text into an empty one, and a null key would pass
        // as the key "".
        if (v.kind == nrbf::Value::Kind::Null) return Fail(what, " holds a null key");
        return Item(what, v, out);
    }
    bool Key(std::string_view what, const nrbf::Value& v, int32_t& out) { return Item(what, v, out); }

    bool Item(std::string_view what, const nrbf::Value& v, int32_t& out) {
        auto x = v.AsInt32();
        if (!x) return Fail(what, " holds a value that is not an Int32");
        out = *x;
        return true;
    }

    bool Item(std::string_view what, const nrbf::Value& v, std::string& out) {
        out.clear();
        // A null text becomes empty, so after loading the two can no longer be told apart, and the
        // next save writes an empty string.
        if (v.kind == nrbf::Value::Kind::Null) return true;
        const nrbf::Object* o = v.kind == nrbf::Value::Kind::Object ? doc_.Find(v.id) : nullptr;
        // The id must lead to a string object; a missing object and one of another kind fail in
        // the same way.
        if (!o || o->kind != nrbf::Object::Kind::String) return Fail(what, " holds a value that is not a string");
        // Plain ASCII, nearly every saved text, needs no repair: copied once, no temporary.
        if (IsAscii(o->bytes)) out.assign(o->bytes);
        else out = doc_.Text(*o);
        return true;
    }

    // out is a new entry: every text still empty.
    bool Item(std::string_view what, const nrbf::Value& v, ItemData& out) {
        // A null doll keeps its key in the map, with a doll whose texts are all empty.
        if (v.kind == nrbf::Value::Kind::Null) return true;
        const nrbf::Object* o = v.kind == nrbf::Value::Kind::Object ? doc_.Find(v.id) : nullptr;
        const auto* at = o ? dolls_.For(*o) : nullptr;
        if (!at) return Fail(what, " holds a value that is not an ItemData");
        std::size_t k = 0;
        bool ok = true;
        ItemData::ForEachSavedField(
            [&](const char*, std::string& text) {
                if (!ok) return;
                const nrbf::Value* m = dolls_.Member(*o, *at, k);
                // A doll that lacks one of the saved fields fails the whole record; no field is
                // filled in by default.
                if (!m) ok = Fail(std::string("ItemData has no member ").append(dolls_.Name(k)));
                else ok = Item(dolls_.Name(k), *m, text);
                // Moves with the walk, so k always names the field being read in kDollFieldNames.
                ++k;
            },
            out);
        return ok;
    }

    const nrbf::Document& doc_;
    // Shared by all dolls of the record, so the member positions of their class are worked out at
    // the first doll only.
    MemberTable<kDollFields> dolls_;
    std::string error_;
};

// The plain names of the classes a record is made of, handed to the parser. A class that the
// Encoder starts to write needs its name here as well. There are three dictionary and pair names
// but two comparers, because the doll map and the text map both have text keys.
const nrbf::ReadOptions& ReadOptionsForRecord() {
    static const nrbf::ReadOptions options = [] {
        nrbf::ReadOptions o;
        using Items = eng::OrderedMap<std::string, ItemData>;
        using Texts = eng::OrderedMap<std::string, std::string>;
        using Ints = eng::OrderedMap<int32_t, int32_t>;
        o.classNames = {"PlayerData", "ItemData",
                        Plain(DictionaryName<Items>()), Plain(DictionaryName<Texts>()), Plain(DictionaryName<Ints>()),
                        Plain(PairName<Items>()), Plain(PairName<Texts>()), Plain(PairName<Ints>()),
                        Plain(ComparerName<Texts>()), Plain(ComparerName<Ints>()),
                        Plain(Names().List())};
        return o;
    }();
    return options;
}

}  // namespace

bool PlayerData::operator==(const PlayerData& o) const {
    bool same = true;
    // The walk visits the fields of both records in step; once a difference is found, `same` stays
    // false and no further field is compared.
    ForEachField([&](const char*, const auto& a, const auto& b) { same = same && FieldEquals(a, b); }, *this, o);
    return same;
}

std::vector<uint8_t> EncodePlayerData(const PlayerData& data) { return Encoder(data).Run(); }

// Returns a complete record or none. `error` may be null; it is written only on failure, with the
// parser's reason or the Decoder's first one, and is left as it was on success.
std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes, std::string* error) {
    nrbf::ParseResult parsed = nrbf::Parse(bytes, ReadOptionsForRecord());
    if (!parsed.document) {
        if (error) *error = parsed.error;
        return std::nullopt;
    }
    // Starts as a new default record, so nothing from a record in use mixes in, and a failed read
    // drops it whole.
    std::optional<PlayerData> fresh(std::in_place);
    // The Decoder refers to the parsed document, which lives only in this function; the record it
    // fills holds its own copies of the texts and numbers.
    Decoder decoder(*parsed.document);
    if (!decoder.Run(*fresh)) {
        if (error) *error = decoder.error();
        return std::nullopt;
    }
    return fresh;
}
