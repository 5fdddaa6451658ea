/*
 * Decodes a byte stream into a Document and answers lookups on the result. Parse runs a Parser
 * that walks the records once from front to back, filling the object, value and class tables as it
 * goes, and hands the Document over only if the whole stream is accepted. An object finds its
 * members or elements as a run in the value table, and a value names another object by id, so
 * links are followed through Find. Texts and member names stay views into the input, so those
 * bytes must be kept as long as the Document is used.
 */
#include "platform/nrbf/reader.h"

#include <algorithm>
#include <cstring>

namespace nrbf {

std::optional<std::int32_t> Value::AsInt32() const {
    if (kind != Kind::Primitive || primitive != PrimitiveType::Int32) return std::nullopt;
    // The bits are zero-extended, so they are cut to 32 before the sign is applied:
    // 0x00000000FFFFFFFE becomes -2.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::optional<std::int64_t> Value::AsInt64() const {
    if (kind != Kind::Primitive || primitive != PrimitiveType::Int64) return std::nullopt;
    return static_cast<std::int64_t>(bits);
}

std::optional<bool> Value::AsBoolean() const {
    if (kind != Kind::Primitive || primitive != PrimitiveType::Boolean) return std::nullopt;
    return bits != 0;
}

const Object* Document::Find(std::int32_t id) const {
    // Ids this near zero are never in the map.
    if (id > 0 && static_cast<std::size_t>(id) < denseIds_.size()) {
        // A slot holds the object's index plus one, so slot value 1 means objects_[0] and 0 means
        // the id was not used.
        const std::uint32_t slot = denseIds_[static_cast<std::size_t>(id)];
        return slot != 0 ? &objects_[slot - 1] : nullptr;
    }
    // Widened before negating, because the lowest 32-bit id, -2147483648, has no positive 32-bit
    // counterpart. Id 0 fails both range tests and ends as a miss in the map.
    const std::int64_t minus = -static_cast<std::int64_t>(id);
    if (minus > 0 && static_cast<std::uint64_t>(minus) < negativeIds_.size()) {
        const std::uint32_t slot = negativeIds_[static_cast<std::size_t>(minus)];
        return slot != 0 ? &objects_[slot - 1] : nullptr;
    }
    auto it = sparseIds_.find(id);
    return it == sparseIds_.end() ? nullptr : &objects_[it->second];
}

const Object* Document::FindClass(std::int32_t id, std::string_view plainName) const {
    const Object* o = Find(id);
    // The kind is tested before ClassOf, since classIndex carries no meaning for strings and
    // arrays.
    if (!o || o->kind != Object::Kind::Class || ClassOf(*o).plainName != plainName) return nullptr;
    return o;
}

std::span<const Value> Document::Values(const Object& o) const {
    // Strings and primitive arrays keep their content in bytes and own no run in values_, so they
    // give an empty span.
    if (o.kind != Object::Kind::Class && o.kind != Object::Kind::Array) return {};
    return std::span<const Value>(values_).subspan(o.first, o.count);
}

const Value* Document::Member(const Object& o, std::string_view name, std::size_t hint) const {
    if (o.kind != Object::Kind::Class) return nullptr;
    const auto& names = classes_[o.classIndex].memberNames;
    // Names and values share positions: member i of the class is the value at first + i. A wrong
    // or too large hint only costs the scan below, which returns the first match.
    if (hint < names.size() && names[hint] == name) return &values_[o.first + hint];
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return &values_[o.first + i];
    return nullptr;
}

namespace {

// Length of the valid UTF-8 sequence at s[i], or 0.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative where char is
    // signed.
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // Lead bytes C0 and C1 could only start overlong forms, and F5 and above would exceed
    // U+10FFFF, so neither range appears here.
    if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1Fu; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0Fu; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07u; }
    else return 0;
    // A sequence cut off by the end of the text counts as invalid, and the loop below never reads
    // past it.
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3Fu);
    }
    // Overlong forms are refused here: E0 80 80 decodes to 0, which needs one byte, not three. F4
    // 90 80 80 decodes to 0x110000 and fails the upper bound.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
    // Surrogates are not characters on their own: ED A0 80 decodes to 0xD800 and is refused.
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
    return n;
}

}  // namespace

// The first pass only measures how far the text is valid, so a fully valid text is copied in one
// go; the repairing loop starts at the first bad byte.
std::string Document::Text(const Object& o) const {
    if (o.kind != Object::Kind::String) return {};
    std::string_view s = o.bytes;
    std::size_t i = 0;
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;  // plain ASCII, the common case
    while (i < s.size()) {
        std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) return std::string(s);
    std::string out(s.substr(0, i));
    while (i < s.size()) {
        std::size_t n = Utf8SequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moving on by a single byte lets decoding pick up again at the next valid sequence:
            // 61 FF 62 becomes "a", U+FFFD, "b".
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::optional<std::vector<std::int32_t>> Document::Int32s(const Object& o) const {
    if (o.kind != Object::Kind::PrimitiveArray || o.primitive != PrimitiveType::Int32) return std::nullopt;
    std::vector<std::int32_t> out(o.count);
    for (std::uint32_t i = 0; i < o.count; ++i) {
        std::uint32_t u = 0;
        // PrimitiveElements sized bytes from count, which keeps this index in range. Shifting byte
        // by byte gives the same result on any host byte order and needs no alignment: FE FF FF FF
        // gives -2.
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(o.bytes[4 * i + k])) << (8 * k);
        out[i] = static_cast<std::int32_t>(u);
    }
    return out;
}

// A cursor over the input with one method per record or field. Each method returns false on
// failure with error_ already set, so callers just pass the false up. Run moves the document out,
// so a Parser serves for one stream.
class Parser {
public:
    Parser(std::span<const std::uint8_t> in, const ReadOptions& options) : in_(in), opt_(options) {}

    ParseResult Run() {
        ParseResult r;
        // Every object record takes at least five bytes.
        doc_.objects_.reserve(std::min<std::size_t>(in_.size() / 5, opt_.limits.maxObjects));
        // This is a starting size, not a bound: a null element takes one byte, so values_ may
        // still grow. The limit caps the reservation for oversized input.
        doc_.values_.reserve(std::min<std::size_t>(in_.size() / 4, opt_.limits.maxValues));
        if (in_.size() > opt_.limits.maxBytes) {
            r.error = "stream of " + std::to_string(in_.size()) + " bytes is over the limit";
            return r;
        }
        // A document half filled at the point of failure stays behind in the Parser; the caller
        // gets only the error.
        if (Stream()) r.document = std::move(doc_);
        else r.error = error_;
        return r;
    }

private:
    bool Fail(std::string_view why) {
        // The first failure is kept. The offset is where reading stopped, usually just past the
        // offending field: a wrong first byte is reported at byte 1.
        if (error_.empty()) error_ = std::string(why) + " at byte " + std::to_string(pos_);
        return false;
    }
    // Cannot wrap, because every reader checks the bytes left before it advances pos_.
    std::size_t Left() const { return in_.size() - pos_; }

    bool U8(std::uint8_t& v) {
        if (Left() < 1) return Fail("unexpected end");
        v = in_[pos_++];
        return true;
    }
    bool I32(std::int32_t& v) {
        if (Left() < 4) return Fail("unexpected end");
        std::uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= static_cast<std::uint32_t>(in_[pos_ + k]) << (8 * k);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    bool Raw(std::size_t n, std::string_view& out) {
        // Comparing with what is left avoids computing pos_ + n, which could overflow for a huge
        // n.
        if (Left() < n) return Fail("length beyond the end");
        out = std::string_view(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    // The length comes in groups of seven bits, lowest first, with the top bit set while more
    // follow: AC 02 is 0x2C + (2 << 7) = 300.
    bool LengthPrefixed(std::string_view& out) {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = 0;
            if (!U8(b)) return false;
            // The fifth byte may add only three bits, which keeps the length within 31 bits. The
            // mask also covers the continuation bit, so the loop ends here at the latest.
            if (shift == 28 && (b & 0xF8)) return Fail("bad string length");
            n |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) break;
        }
        return Raw(n, out);
    }
    bool Count(std::size_t& out, std::size_t bytesPerItem, std::string_view what) {
        std::int32_t n = 0;
        if (!I32(n)) return false;
        if (n < 0) return Fail(std::string("negative ") + std::string(what));
        // Dividing instead of multiplying avoids overflow: with 10 bytes left and 2 per item, 5
        // items pass and 6 fail.
        if (bytesPerItem != 0 && static_cast<std::size_t>(n) > Left() / bytesPerItem)
            return Fail(std::string(what) + " beyond the end");
        out = static_cast<std::size_t>(n);
        return true;
    }

    bool Register(Object o, std::uint32_t& index) {
        if (doc_.objects_.size() >= opt_.limits.maxObjects) return Fail("too many objects");
        // Id 0 has to be refused: it would land in slot 0 of negativeIds_, which Find never looks
        // at.
        if (o.id == 0) return Fail("object id 0");
        index = static_cast<std::uint32_t>(doc_.objects_.size());
        // Ids up to the stream's length either side of zero fit the tables: four bytes per
        // input byte each at most.
        const std::int64_t magnitude = o.id > 0 ? o.id : -static_cast<std::int64_t>(o.id);
        if (static_cast<std::uint64_t>(magnitude) <= in_.size()) {
            auto& dense = o.id > 0 ? doc_.denseIds_ : doc_.negativeIds_;
            const auto at = static_cast<std::size_t>(magnitude);
            // Grows to about double, but no further than the stream's length allows and never
            // short of the slot needed. In a 1000-byte stream, id 1 makes the empty table 64 slots
            // long, and id 64 then makes it 192.
            if (at >= dense.size()) dense.resize(std::max(at + 1, std::min(dense.size() * 2 + 64, in_.size() + 1)), 0);
            if (dense[at] != 0) return Fail("duplicate object id " + std::to_string(o.id));
            dense[at] = index + 1;
        } else if (!doc_.sparseIds_.emplace(o.id, index).second) {
            return Fail("duplicate object id " + std::to_string(o.id));
        }
        doc_.objects_.push_back(o);
        return true;
    }
    // Sets aside a contiguous run of null values before any of them is read. Values of nested
    // records are then placed after it: an outer class with two members holds 0 and 1, and a
    // nested one with three gets 2 to 4.
    bool ReserveValues(std::size_t n, std::uint32_t& first) {
        // The subtraction cannot wrap, since this check keeps values_ from ever passing the limit.
        if (n > opt_.limits.maxValues - doc_.values_.size()) return Fail("too many members");
        first = static_cast<std::uint32_t>(doc_.values_.size());
        doc_.values_.resize(doc_.values_.size() + n);
        return true;
    }

    bool Stream() {
        std::uint8_t kind = 0;
        std::int32_t root = 0, header = 0, major = 0, minor = 0;
        if (!U8(kind)) return false;
        // The header must come first and is read only here; a second one inside the stream falls
        // through to ObjectRecord and is refused.
        if (kind != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) return Fail("no stream header");
        if (!I32(root) || !I32(header) || !I32(major) || !I32(minor)) return false;
        if (major != 1 || minor != 0) return Fail("unknown format version");
        doc_.rootId_ = root;
        for (;;) {
            if (!U8(kind)) return false;
            auto type = static_cast<RecordType>(kind);
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                if (!Library()) return false;
                continue;
            }
            // A top-level object is already in the document's tables, so the value that would link
            // to it has no use.
            Value ignored;
            if (!ObjectRecord(type, 0, ignored)) return false;
        }
        if (Left() != 0) return Fail("bytes after the end record");
        // References are checked only now because one may come before the object it names.
        for (std::int32_t id : references_)
            if (!doc_.Find(id)) return Fail("reference to missing object " + std::to_string(id));
        if (!doc_.Find(root)) return Fail("no root object");
        return true;
    }

    bool Library() {
        std::int32_t id = 0;
        std::string_view name;
        if (!I32(id) || !LengthPrefixed(name)) return false;
        if (std::find(libraries_.begin(), libraries_.end(), id) != libraries_.end()) return Fail("duplicate library id");
        if (libraries_.size() >= 64) return Fail("too many libraries");
        // Only the id is kept, for later records to be checked against; the name is read to get
        // past it. The cap of 64 keeps the linear searches short.
        libraries_.push_back(id);
        return true;
    }

    // A record that defines an object (class, string or array).
    bool ObjectRecord(RecordType type, int depth, Value& out) {
        // Top-level records have depth 0 and RecordValue adds one for each inline level, so this
        // bounds the recursion. A reference adds no depth.
        if (depth > opt_.limits.maxDepth) return Fail("nesting too deep");
        switch (type) {
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithId: return ClassRecord(type, depth, out);
        case RecordType::BinaryObjectString: {
            Object o;
            o.kind = Object::Kind::String;
            std::uint32_t index = 0;
            // The fields are read in stream order, and Register comes last so that the stored copy
            // already has its id and text.
            if (!I32(o.id) || !LengthPrefixed(o.bytes) || !Register(o, index)) return false;
            out = Value{Value::Kind::Object, PrimitiveType::None, o.id, 0};
            return true;
        }
        case RecordType::ArraySinglePrimitive: {
            Object o;
            o.kind = Object::Kind::PrimitiveArray;
            std::int32_t length = 0;
            std::uint8_t prim = 0;
            if (!I32(o.id) || !I32(length) || !U8(prim)) return false;
            o.primitive = static_cast<PrimitiveType>(prim);
            if (!PrimitiveElements(o, length)) return false;
            std::uint32_t index = 0;
            if (!Register(o, index)) return false;
            out = Value{Value::Kind::Object, PrimitiveType::None, o.id, 0};
            return true;
        }
        case RecordType::BinaryArray: return BinaryArray(depth, out);
        default: return Fail("record kind " + std::to_string(static_cast<int>(type)) + " not accepted");
        }
    }

    bool PrimitiveElements(Object& o, std::int32_t length) {
        std::size_t size = PrimitiveSize(o.primitive);
        // A size of 0 marks a kind that is not accepted; stopping here also keeps it out of the
        // division below.
        if (size == 0) return Fail("primitive kind not accepted");
        if (length < 0) return Fail("negative array length");
        if (static_cast<std::size_t>(length) > Left() / size) return Fail("array beyond the end");
        o.count = static_cast<std::uint32_t>(length);
        return Raw(size * o.count, o.bytes);
    }

    // Reads the extra data that follows some kinds; binaryType must already be set. A class name
    // found here is only recorded. The list of accepted classes is applied in ClassRecord, when an
    // object of a named class arrives.
    bool TypeInfo(MemberType& t) {
        switch (t.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: {
            std::uint8_t prim = 0;
            if (!U8(prim)) return false;
            t.primitive = static_cast<PrimitiveType>(prim);
            if (PrimitiveSize(t.primitive) == 0) return Fail("primitive kind not accepted");
            return true;
        }
        case BinaryType::SystemClass: {
            std::string_view name;
            if (!LengthPrefixed(name)) return false;
            t.className = std::string(name);
            return true;
        }
        case BinaryType::Class: {
            std::string_view name;
            if (!LengthPrefixed(name) || !I32(t.libraryId)) return false;
            t.className = std::string(name);
            return KnownLibrary(t.libraryId);
        }
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray: return true;
        }
        return Fail("unknown member kind");
    }

    bool KnownLibrary(std::int32_t id) {
        // The library record has to come before the first use of its id.
        if (std::find(libraries_.begin(), libraries_.end(), id) == libraries_.end()) return Fail("unknown library id");
        return true;
    }

    bool ClassRecord(RecordType type, int depth, Value& out) {
        Object o;
        o.kind = Object::Kind::Class;
        if (!I32(o.id)) return false;
        if (type == RecordType::ClassWithId) {
            std::int32_t metadataId = 0;
            if (!I32(metadataId)) return false;
            // The model must already be registered. Its pointer is used only to copy classIndex,
            // before anything is added to objects_.
            const Object* model = doc_.Find(metadataId);
            if (!model || model->kind != Object::Kind::Class) return Fail("class id names no earlier class");
            o.classIndex = model->classIndex;
        } else {
            ClassInfo info;
            std::size_t members = 0;
            if (!LengthPrefixed(info.name)) return false;
            std::optional<std::string> plain = StripAssemblyNames(info.name);
            // The stripped name must equal a listed one exactly, and this is settled before any of
            // the class's members are read. The message quotes at most 200 bytes of the name.
            if (!plain || std::find(opt_.classNames.begin(), opt_.classNames.end(), *plain) == opt_.classNames.end())
                return Fail("class '" + std::string(info.name.substr(0, 200)) + "' not accepted");
            info.plainName = std::move(*plain);
            // Each member needs at least a one-byte name and a one-byte kind.
            if (!Count(members, 2, "member count")) return false;
            if (members > opt_.limits.maxMembers) return Fail("too many members in one class");
            info.memberNames.resize(members);
            info.memberTypes.resize(members);
            for (auto& name : info.memberNames)
                if (!LengthPrefixed(name)) return false;
            // The layout is stored in columns: all names, then all kind bytes, then the extra data
            // of those kinds that have any. For an Int32 and a String member, both kind bytes come
            // first and then one primitive byte, so these loops cannot be merged.
            for (auto& t : info.memberTypes) {
                std::uint8_t b = 0;
                if (!U8(b)) return false;
                if (b > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("unknown member kind");
                t.binaryType = static_cast<BinaryType>(b);
            }
            for (auto& t : info.memberTypes)
                if (!TypeInfo(t)) return false;
            // Only this record type ends its layout with a library id; system classes have none.
            if (type == RecordType::ClassWithMembersAndTypes) {
                std::int32_t library = 0;
                if (!I32(library) || !KnownLibrary(library)) return false;
            }
            if (doc_.classes_.size() >= 256) return Fail("too many classes");
            o.classIndex = static_cast<std::uint32_t>(doc_.classes_.size());
            doc_.classes_.push_back(std::move(info));
        }
        const std::vector<MemberType>& types = doc_.classes_[o.classIndex].memberTypes;
        // A member takes at least one byte. This matters most for ClassWithId, whose short record
        // could otherwise claim a full layout's worth of values.
        if (types.size() > Left()) return Fail("members beyond the end");
        if (!ReserveValues(types.size(), o.first)) return false;
        o.count = static_cast<std::uint32_t>(types.size());
        std::uint32_t index = 0;
        // Registered ahead of its members, so that an object nested in them can already name this
        // one as its model through ClassWithId.
        if (!Register(o, index)) return false;
        for (std::size_t i = 0; i < types.size(); ++i) {
            Value v;
            if (!MemberValue(types[i], depth, v)) return false;
            // Written by index because a nested record may have grown values_ and moved it, which
            // would leave an earlier reference or pointer dangling.
            doc_.values_[o.first + i] = v;
        }
        out = Value{Value::Kind::Object, PrimitiveType::None, o.id, 0};
        return true;
    }

    bool MemberValue(const MemberType& t, int depth, Value& out) {
        // Primitives are stored raw, with no record byte in front. Other members are full records
        // whose content is not compared with the declared type, so users of the document check the
        // kind of what they get.
        if (t.binaryType == BinaryType::Primitive) return PrimitiveValue(t.primitive, out);
        return RecordValue(depth, out);
    }

    bool PrimitiveValue(PrimitiveType p, Value& out) {
        std::size_t size = PrimitiveSize(p);
        if (Left() < size) return Fail("unexpected end");
        std::uint64_t bits = 0;
        // The first byte ends up lowest, and bytes beyond the size stay zero, as the accessors of
        // Value expect.
        for (std::size_t k = 0; k < size; ++k) bits |= static_cast<std::uint64_t>(in_[pos_ + k]) << (8 * k);
        pos_ += size;
        out = Value{Value::Kind::Primitive, p, 0, bits};
        return true;
    }

    // A record in a member or element position: null, a reference, or an inline object.
    bool RecordValue(int depth, Value& out) {
        // Loops only because library records may stand in front of the actual value.
        for (;;) {
            std::uint8_t kind = 0;
            if (!U8(kind)) return false;
            auto type = static_cast<RecordType>(kind);
            switch (type) {
            case RecordType::BinaryLibrary:
                if (!Library()) return false;
                continue;
            case RecordType::ObjectNull: out = Value{}; return true;
            case RecordType::MemberReference: {
                std::int32_t id = 0;
                if (!I32(id)) return false;
                // The object may not have been read yet, so the id is noted for the check at the
                // end of Stream.
                references_.push_back(id);
                out = Value{Value::Kind::Object, PrimitiveType::None, id, 0};
                return true;
            }
            default: return ObjectRecord(type, depth + 1, out);
            }
        }
    }

    bool BinaryArray(int depth, Value& out) {
        Object o;
        std::uint8_t shape = 0, elementKind = 0;
        std::int32_t rank = 0, length = 0;
        if (!I32(o.id) || !U8(shape) || !I32(rank)) return false;
        // With these two values fixed, exactly one length follows and no lower bounds.
        if (shape != 0 || rank != 1) return Fail("only single-dimension arrays are accepted");
        if (!I32(length) || !U8(elementKind)) return false;
        if (elementKind > static_cast<std::uint8_t>(BinaryType::PrimitiveArray)) return Fail("unknown element kind");
        MemberType element;
        element.binaryType = static_cast<BinaryType>(elementKind);
        if (!TypeInfo(element)) return false;
        std::uint32_t index = 0;
        // Primitive elements are raw bytes without records, so the result has the same form as
        // from ArraySinglePrimitive, and Int32s reads either.
        if (element.binaryType == BinaryType::Primitive) {
            o.kind = Object::Kind::PrimitiveArray;
            o.primitive = element.primitive;
            if (!PrimitiveElements(o, length) || !Register(o, index)) return false;
        } else {
            o.kind = Object::Kind::Array;
            if (length < 0) return Fail("negative array length");
            // Every element is at least a one-byte record.
            if (static_cast<std::size_t>(length) > Left()) return Fail("array beyond the end");
            // The run is reserved and the array registered before its elements are read, as for a
            // class, so that first stays correct while nested records add values of their own.
            if (!ReserveValues(static_cast<std::size_t>(length), o.first)) return false;
            o.count = static_cast<std::uint32_t>(length);
            if (!Register(o, index)) return false;
            for (std::uint32_t i = 0; i < o.count; ++i) {
                Value v;
                if (!RecordValue(depth, v)) return false;
                doc_.values_[o.first + i] = v;
            }
        }
        out = Value{Value::Kind::Object, PrimitiveType::None, o.id, 0};
        return true;
    }

    std::span<const std::uint8_t> in_;
    // Held by reference, so the options must outlive the Parser.
    const ReadOptions& opt_;
    std::size_t pos_ = 0;
    Document doc_;
    std::string error_;
    std::vector<std::int32_t> libraries_;
    // Ids named by member references, in stream order; repeats are kept.
    std::vector<std::int32_t> references_;
};

ParseResult Parse(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return Parser(bytes, options).Run();
}

}  // namespace nrbf
