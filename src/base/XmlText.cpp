/*
 * Makes text writable as XML 1.0. XmlChars walks the bytes, decoding UTF-8 where it is valid and
 * taking every other byte as a Latin-1 character; it drops the code points XML forbids and
 * re-encodes the Latin-1 ones as UTF-8. SaveXml runs a tree walker that passes each attribute
 * value and text node needing it through XmlChars, then saves the document as UTF-8.
 */
#include "base/XmlText.h"

#include <pugixml.hpp>

#include <cstdint>
#include <ostream>

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, or 0 when it is not valid UTF-8.
std::size_t DecodeUtf8(std::string_view s, std::size_t i, uint32_t& cp) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len;
    uint32_t min;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // The lead byte's payload bits start cp. min is the smallest code point that needs this
        // length, so overlong forms such as C0 80 are refused below.
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool XmlAllows(uint32_t cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
           (cp >= 0xE000 && cp <= 0xFFFD) || cp >= 0x10000;
}

bool NeedsCleaning(std::string_view aText) {
    for (const char c : aText) {
        const auto b = static_cast<unsigned char>(c);
        // ASCII whose only controls are tab, line feed and return needs no work. Any byte from
        // 0x80 up sends the text through XmlChars so its UTF-8 is checked.
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b >= 0x80)
            return true;
    }
    return false;
}

// Cleans every attribute and text on the way through the tree.
class TCleaner : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node& aNode) override {
        for (pugi::xml_attribute a : aNode.attributes())
            if (NeedsCleaning(a.value()))
                a.set_value(XmlChars(a.value()).c_str());
        if ((aNode.type() == pugi::node_pcdata || aNode.type() == pugi::node_cdata) && NeedsCleaning(aNode.value()))
            aNode.set_value(XmlChars(aNode.value()).c_str());
        return true;
    }
};

} // namespace

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 11 bits, as 110xxxxx followed by 10xxxxxx.
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string XmlChars(std::string_view aText) {
    std::string out;
    out.reserve(aText.size());
    for (std::size_t i = 0; i < aText.size();) {
        uint32_t cp;
        std::size_t len = DecodeUtf8(aText, i, cp);
        if (len == 0) {
            cp = static_cast<unsigned char>(aText[i]); // not UTF-8: a Latin-1 byte
            len = 1;
        }
        if (XmlAllows(cp)) {
            // Valid multi-byte UTF-8 and ASCII are copied as they stand. A lone byte of 0x80 or
            // more is Latin-1 and becomes two UTF-8 bytes: 0xE9 gives C3 A9.
            if (len > 1 || cp < 0x80)
                out.append(aText.substr(i, len));
            else
                AppendUtf8(out, cp);
        }
        i += len;
    }
    return out;
}

void SaveXml(pugi::xml_document& aDocument, std::ostream& aOut, const char* aIndent, unsigned aFlags) {
    TCleaner cleaner;
    aDocument.traverse(cleaner);
    aDocument.save(aOut, aIndent, aFlags, pugi::encoding_utf8);
}
