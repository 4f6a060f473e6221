/*
 * Loads skin XML with pugixml, either from text or from a file, and converts the parser's strings
 * to wide text.
 */
#include "ui/xml_file.h"

#include "platform/text/utf8.h"

namespace lumvey::ui {

CDuiString Wide(const char* utf8) { return text::FromUtf8(utf8 ? utf8 : ""); }

bool LoadXmlDocument(const CDuiString& source, pugi::xml_document& doc, CDuiString& error) {
  // Leading whitespace and a byte-order mark are skipped before testing for '<'. A blank source
  // goes down the path branch.
  size_t first = source.find_first_not_of(L" \t\r\n\xFEFF");
  pugi::xml_parse_result result;
  if (first != CDuiString::npos && source[first] == L'<') {
    std::string utf8 = text::ToUtf8(source);
    result = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  } else {
    std::string path = text::ToUtf8(source);
    result = doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_auto);
  }
  if (!result) {
    // The error is the parser's description followed by at most the first 200 characters of the
    // source.
    error = Wide(result.description()) + L" (" + source.substr(0, 200) + L")";
    return false;
  }
  return true;
}

}  // namespace lumvey::ui
