#pragma once
// Reading skin XML (layouts, res.xml, language files) with pugixml, and converting its
// UTF-8 strings to the toolkit's wide text.
#include <pugixml.hpp>

#include "ui/ui_types.h"

namespace lumvey::ui {

// `source` is XML text when it starts with '<', else a path. On failure `error` says why.
bool LoadXmlDocument(const CDuiString& source, pugi::xml_document& doc, CDuiString& error);

CDuiString Wide(const char* utf8);
inline CDuiString AttrText(const pugi::xml_attribute& a) { return Wide(a.value()); }
inline CDuiString NodeName(const pugi::xml_node& n) { return Wide(n.name()); }

}  // namespace lumvey::ui
