// Texts in the XML files we write (settings, station lists, KML): XML 1.0 has no way at all to carry most
// control characters, not even as a reference ("&#1;" is as ill-formed as the byte), and a met file's
// station name or a pasted comment can bring them. They are dropped here, before anything is written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

// aText as valid UTF-8 without the characters XML 1.0 forbids; bytes that are not UTF-8 are taken as
// Latin-1.
std::string XmlChars(std::string_view aText);

// The UTF-8 bytes of the code point aCodePoint added to aOut.
void AppendUtf8(std::string& aOut, std::uint32_t aCodePoint);

// Writes aDocument with pugixml's aFlags and aIndent after every attribute value and text in it was made
// XmlChars (the document is changed so: what is kept in memory is what the file says).
void SaveXml(pugi::xml_document& aDocument, std::ostream& aOut, const char* aIndent, unsigned aFlags);
