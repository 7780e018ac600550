#include "platform/xml/BoundedXml.h"

namespace vx {

namespace {

// pugixml's white space between markup.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

XmlTreeBound CountXmlTree(std::string_view text, unsigned options)
{
    const bool keepEveryGap = (options & pugi::parse_ws_pcdata) != 0;
    XmlTreeBound bound;
    bound.nodes = 1;      // text before the first markup
    bound.attributes = 1; // a name without its '=', made just before the parse fails there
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
    if (!shortText && CountXmlTree(text, options).Bytes() > maxTreeBytes)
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
