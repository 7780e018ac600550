#include "platform/xml/BoundedXml.h"

#include <cstdint>

namespace vx {

namespace {

// pugixml's white space between markup.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether pugixml reads the text in units wider than a byte: UTF-16 or UTF-32, named or found
// as it finds them, by a byte-order mark or a zero among the first two bytes.
bool WideUnits(std::string_view text, pugi::xml_encoding encoding)
{
    switch (encoding) {
    case pugi::encoding_utf8:
    case pugi::encoding_latin1:
        return false;
    case pugi::encoding_auto:
        break;
    default:
        return true;
    }
    if (text.size() < 2)
        return false;
    const auto b0 = uint8_t(text[0]), b1 = uint8_t(text[1]);
    return b0 == 0 || b1 == 0 || (b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE);
}

} // namespace

XmlTreeBound CountXmlTree(std::string_view text, unsigned options, pugi::xml_encoding encoding)
{
    XmlTreeBound bound;
    bound.nodes = 1;      // text before the first markup
    bound.attributes = 1; // a name without its '=', made just before the parse fails there
    if (WideUnits(text, encoding)) {
        for (const char c : text) {
            bound.nodes += c == '<' || c == '>';
            bound.attributes += c == '=';
        }
        return bound;
    }
    const bool keepEveryGap = (options & pugi::parse_ws_pcdata) != 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    for (; p < end; ++p) {
        switch (*p) {
        case '<':
            if (p + 1 == end || p[1] != '/')
                ++bound.nodes;
            break;
        case '=':
            ++bound.attributes;
            break;
        case '>': {
            // Text after markup makes a node. White space alone makes none before a start tag
            // or the end of the text, and at most one (kept as an element's only child) before
            // an end tag.
            const char* q = p + 1;
            while (q < end && IsSpace(*q))
                ++q;
            const bool gap = q > p + 1;
            if (q < end && *q != '<')
                ++bound.nodes;
            else if (gap && (keepEveryGap || (q + 1 < end && q[1] == '/')))
                ++bound.nodes;
            p = q - 1;
            break;
        }
        default:
            break;
        }
    }
    return bound;
}

XmlLoad LoadXmlWithin(pugi::xml_document& doc, std::string_view text, std::int64_t maxTreeBytes, unsigned options,
                      pugi::xml_encoding encoding, pugi::xml_parse_result* parsed)
{
    doc.reset();
    // Each node and attribute counted takes a byte of its own, besides the two counted without
    // one: a text too short to pass the budget even so needs no count.
    const bool shortText = (std::int64_t(text.size()) + 2) * XmlTreeBound::kNodeBytes <= maxTreeBytes;
    if (!shortText && CountXmlTree(text, options, encoding).Bytes() > maxTreeBytes)
        return XmlLoad::TooLarge;
    const pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), options, encoding);
    if (parsed)
        *parsed = result;
    if (result)
        return XmlLoad::Ok;
    doc.reset();
    return result.status == pugi::status_out_of_memory ? XmlLoad::TooLarge : XmlLoad::Malformed;
}

} // namespace vx
