/*
 * Sizes primitive kinds, and builds and normalises .NET type names. Arguments are first qualified
 * with their assembly and then wrapped by GenericName; StripAssemblyNames goes the other way with
 * a small recursive parser that copies names and brackets and skips the assembly parts.
 */
#include "platform/nrbf/nrbf.h"

namespace nrbf {

std::size_t PrimitiveSize(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    // Byte values outside the enum, cast to it by a reader, land here too, so 0 serves as the test
    // for a kind that cannot be read.
    default: return 0;
    }
}

std::string CorlibQualified(std::string_view typeName) { return Qualified(typeName, kCorlibAssembly); }

std::string Qualified(std::string_view typeName, std::string_view assembly) {
    std::string out(typeName);
    out += ", ";
    out += assembly;
    return out;
}

std::string GenericName(std::string_view genericType, std::initializer_list<std::string_view> qualifiedArguments) {
    std::string out(genericType);
    out += '[';
    bool first = true;
    // "D`2" with "A, L" and "B, M" gives "D`2[[A, L],[B, M]]".
    for (std::string_view arg : qualifiedArguments) {
        if (!first) out += ',';
        first = false;
        out += '[';
        out += arg;
        out += ']';
    }
    out += ']';
    return out;
}

namespace {

// The outermost name has depth 0, so arguments nested eight deep pass and a ninth level fails,
// which bounds the recursion.
constexpr int kMaxGenericNesting = 8;

// Recursive descent over: name ( "[[" arg ( "],[" arg )* "]]" )? ( "[]" )*
// where arg is a type name optionally followed by ", assembly".
class NameStripper {
public:
    explicit NameStripper(std::string_view text) : s_(text) {}

    // Appends one type to `out` and leaves pos_ behind it: "L`1[[A, M]][]" becomes "L`1[[A]][]".
    // After a failure `out` holds a partial name.
    bool Type(std::string& out, int depth) {
        if (depth > kMaxGenericNesting) return false;
        std::size_t start = pos_;
        while (pos_ < s_.size() && s_[pos_] != '[' && s_[pos_] != ']' && s_[pos_] != ',') ++pos_;
        if (pos_ == start) return false;
        out.append(s_.substr(start, pos_ - start));
        // Two brackets open an argument list, while "[]" is an array suffix. Only the outer
        // bracket is consumed here, as the loop eats one inner bracket per argument.
        if (Peek("[[")) {
            ++pos_;
            out += '[';
            for (;;) {
                if (!Eat('[')) return false;
                out += '[';
                if (!Type(out, depth + 1)) return false;
                if (Eat(',')) {
                    // Assembly names hold no brackets: skip to the closing one.
                    while (pos_ < s_.size() && s_[pos_] != ']' && s_[pos_] != '[') ++pos_;
                }
                if (!Eat(']')) return false;
                out += ']';
                if (Eat(',')) {
                    out += ',';
                    continue;
                }
                if (!Eat(']')) return false;
                out += ']';
                break;
            }
        }
        while (Peek("[]")) {
            pos_ += 2;
            out += "[]";
        }
        return true;
    }

    bool AtEnd() const { return pos_ == s_.size(); }

private:
    bool Peek(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }
    bool Eat(char c) {
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

}  // namespace

std::optional<std::string> StripAssemblyNames(std::string_view typeName) {
    NameStripper p(typeName);
    std::string out;
    out.reserve(typeName.size());
    // A name must use up the whole text: "A, M" stops at its comma and is refused, since assembly
    // parts are taken only inside brackets.
    if (!p.Type(out, 0) || !p.AtEnd()) return std::nullopt;
    return out;
}

}  // namespace nrbf
