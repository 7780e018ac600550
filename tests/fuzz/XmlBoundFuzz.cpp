// The count that bounds an XML tree before parsing, on any bytes: under every set of parse
// options our readers use, and those that keep every node, in every encoding, found or named,
// pugixml never makes more nodes or attributes than were counted, whether the text parses or not.
#include "platform/xml/BoundedXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

struct Counter : pugi::xml_tree_walker {
    vx::XmlTreeBound made;
    bool for_each(pugi::xml_node& node) override
    {
        ++made.nodes;
        for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
            ++made.attributes;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const unsigned options : {unsigned(pugi::parse_default), pugi::parse_default | pugi::parse_ws_pcdata_single,
                                   pugi::parse_full | pugi::parse_ws_pcdata | pugi::parse_fragment})
        for (const pugi::xml_encoding encoding :
             {pugi::encoding_auto, pugi::encoding_utf8, pugi::encoding_utf16_be, pugi::encoding_utf32_le}) {
            pugi::xml_document doc;
            doc.load_buffer(text.data(), text.size(), options, encoding);
            Counter counter;
            doc.traverse(counter);
            const vx::XmlTreeBound counted = vx::CountXmlTree(text, options, encoding);
            if (counter.made.nodes > counted.nodes || counter.made.attributes > counted.attributes ||
                counted.nodes + counted.attributes > std::int64_t(size) + 2)
                std::abort();
        }
    return 0;
}
