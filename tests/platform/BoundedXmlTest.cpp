// The count that bounds an XML tree before it is parsed: never below what pugixml makes, close to
// it for the markup our files hold, never above a node a byte, and the parse refused past the
// budget.
#include "platform/xml/BoundedXml.h"

#include <gtest/gtest.h>

#include <string>

using namespace vx;

namespace {

// What pugixml makes of the text: every node below the document, and every attribute.
XmlTreeBound Made(const std::string& text, unsigned options, bool wellFormed = true)
{
    pugi::xml_document doc;
    EXPECT_EQ(bool(doc.load_buffer(text.data(), text.size(), options)), wellFormed) << text;
    XmlTreeBound made;
    struct Counter : pugi::xml_tree_walker {
        XmlTreeBound* made;
        bool for_each(pugi::xml_node& node) override
        {
            ++made->nodes;
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
                ++made->attributes;
            return true;
        }
    } counter;
    counter.made = &made;
    doc.traverse(counter);
    return made;
}

TEST(BoundedXml, CountIsNeverBelowTheTreeAndTightForOrdinaryMarkup)
{
    const unsigned keepSingle = pugi::parse_default | pugi::parse_ws_pcdata_single;
    const unsigned keepAll = pugi::parse_default | pugi::parse_ws_pcdata;
    const unsigned everything = pugi::parse_full | pugi::parse_ws_pcdata;
    const struct {
        std::string text;
        unsigned options;
        std::int64_t nodes, attributes; // the count, -1 where only its being no lower matters
    } cases[] = {
        {"<a/><a/><a/>", pugi::parse_default | pugi::parse_fragment, 4, 1},
        {R"(<row r="1"><c r="A1" s="1" t="s"><v>12</v></c><c r="B1"><v>3</v></c></row>)", pugi::parse_default, 8, 6},
        {"<LED>\r\n<Programs>\r\n<Program ID=\"1\">\r\n<Musics />\r\n</Program>\r\n</Programs>\r\n</LED>\r\n",
         keepSingle, -1, 2},
        {"<a>\r\n</a>", keepSingle, -1, -1},
        {"<a> <b/> <b/> </a>", keepAll, -1, -1},
        {"<a>x<!---->y<![CDATA[<b>]]>z<?p?>w</a>", pugi::parse_default, -1, -1},
        {"<a>x<!-- <b> -->y<![CDATA[</a>]]>z</a>", everything, -1, -1},
        {R"(<!DOCTYPE a [<!ENTITY e "x">]><a b='x=y' c="&lt;>">&amp;t<b>u</b>v</a>)", everything, -1, -1},
        {"<?xml version=\"1.0\"?><a>x</a>", everything, -1, -1},
    };
    for (const auto& c : cases) {
        const XmlTreeBound made = Made(c.text, c.options);
        const XmlTreeBound counted = CountXmlTree(c.text, c.options);
        EXPECT_GE(counted.nodes, made.nodes) << c.text;
        EXPECT_GE(counted.attributes, made.attributes) << c.text;
        // Every node and attribute counted but two has a byte of its own.
        EXPECT_LE(counted.nodes + counted.attributes, std::int64_t(c.text.size()) + 2) << c.text;
        if (c.nodes >= 0) {
            EXPECT_EQ(counted.nodes, c.nodes) << c.text;
        }
        if (c.attributes >= 0) {
            EXPECT_EQ(counted.attributes, c.attributes) << c.text;
        }
    }
    // Text in UTF-16 is counted by its bytes alone: the byte after a '<' may be the first of any
    // character (in big-endian "<\u2FD7" below it is a '/').
    std::string little;
    for (const char16_t c : std::u16string(u"<a b=\"1\"><c>x</c>y</a>"))
        little.append({char(c & 0xFF), char(c >> 8)});
    const std::string big("\x00\x3c\x2f\xd7\x0a\x3c\x2f\x3c\x2f\x00\x00\x3e\x0d\x0a", 14);
    for (const auto& [wide, wellFormed] : {std::pair{little, true}, std::pair{big, false}}) {
        const XmlTreeBound made = Made(wide, pugi::parse_default, wellFormed);
        EXPECT_GE(CountXmlTree(wide).nodes, made.nodes);
        EXPECT_GE(CountXmlTree(wide).attributes, made.attributes);
    }
}

TEST(BoundedXml, LoadRefusesPastTheBudgetBeforeParsing)
{
    const std::string text = "<a>" + std::string(1000 * 4, ' ') + "<b x=\"1\"/><b x=\"2\"/></a>";
    const std::int64_t needs = CountXmlTree(text).Bytes();
    EXPECT_EQ(needs, 4 * XmlTreeBound::kNodeBytes + 3 * XmlTreeBound::kAttributeBytes);
    pugi::xml_document doc;
    EXPECT_EQ(LoadXmlWithin(doc, text, needs), XmlLoad::Ok);
    EXPECT_EQ(std::string(doc.child("a").last_child().attribute("x").value()), "2");
    EXPECT_EQ(LoadXmlWithin(doc, text, needs - 1), XmlLoad::TooLarge);
    EXPECT_FALSE(doc.first_child());
    pugi::xml_parse_result parsed;
    EXPECT_EQ(LoadXmlWithin(doc, "<a><b></a>", needs, pugi::parse_default, pugi::encoding_auto, &parsed),
              XmlLoad::Malformed);
    EXPECT_EQ(parsed.status, pugi::status_end_element_mismatch);
    EXPECT_FALSE(doc.first_child());
}

} // namespace
