// XML read into a pugixml tree only when the tree stays within a budget. Every node of the tree
// (an element, a run of text) takes a record of eight pointers and every attribute one of five,
// so a few bytes of markup (`<a/>`, ` b=""`) make ten times their size in records: 64 MB of
// `<a/>` would make a gigabyte. The characters that start nodes and attributes are counted
// before parsing, which bounds the tree from above at the cost of one pass over the text.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string_view>

namespace vx {

// Upper bounds of what pugixml makes of a text: never fewer nodes or attributes than it makes.
struct XmlTreeBound {
    static constexpr std::int64_t kNodeBytes = 8 * sizeof(void*);
    static constexpr std::int64_t kAttributeBytes = 5 * sizeof(void*);

    std::int64_t nodes = 0;
    std::int64_t attributes = 0;

    // The bytes of pugixml's records of them.
    std::int64_t Bytes() const { return nodes * kNodeBytes + attributes * kAttributeBytes; }
};

// Counts, in one pass over the bytes: a node for every '<' not followed by '/' (elements,
// comments, declarations and character data all start so), a run of text for every '>' that
// text follows (white space before a tag makes no node unless `options` keep it) and one before
// the first markup, and an attribute for every '=' and one more that a malformed text may end
// in. Text in UTF-16 or UTF-32 (by `encoding`, or for encoding_auto by the byte-order mark or
// the zero bytes pugixml looks for at the start) is counted by its bytes alone, a node for every
// '<' and every '>': each of these characters has its ASCII value in one of its bytes, but the
// byte after it may belong to any character.
XmlTreeBound CountXmlTree(std::string_view text, unsigned options = pugi::parse_default,
                          pugi::xml_encoding encoding = pugi::encoding_auto);

enum class XmlLoad { Ok, TooLarge, Malformed };

// Parses `text` into `doc` unless its tree could take more than `maxTreeBytes` (counted only
// when the text is long enough to reach that at all): such a text is refused before anything is
// parsed (TooLarge, as when pugixml runs out of memory). `parsed`
// receives the result of a parse, which describes a malformed text. A refused or malformed text
// leaves `doc` empty.
XmlLoad LoadXmlWithin(pugi::xml_document& doc, std::string_view text, std::int64_t maxTreeBytes,
                      unsigned options = pugi::parse_default, pugi::xml_encoding encoding = pugi::encoding_auto,
                      pugi::xml_parse_result* parsed = nullptr);

} // namespace vx
