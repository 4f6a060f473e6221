/*
 * Keeps the skin's shared resources in one process-wide instance. LoadResource merges res.xml
 * entries into the font, alias, default-attribute and style tables. LoadLanguage replaces the text
 * table as a whole. When a key is missing, the getters return the name itself or an empty value. A
 * global generation counter goes up when aliases change or everything is released, so callers can
 * cache resolved names and compare ResourceGeneration before reusing them.
 */
#include "ui/resource_manager.h"

#include <atomic>

#include "platform/trace/trace.h"
#include "ui/attribute_values.h"
#include "ui/control.h"
#include "ui/paint_manager.h"
#include "ui/xml_file.h"

namespace lumvey::ui {

namespace {
// Starts at 1 and only ever increases.
std::atomic<uint64_t> g_resourceGeneration{1};
}  // namespace

uint64_t ResourceGeneration() { return g_resourceGeneration.load(std::memory_order_acquire); }
void BumpResourceGeneration() { g_resourceGeneration.fetch_add(1, std::memory_order_acq_rel); }

CResourceManager* CResourceManager::GetInstance() {
  // A function-local static, built on the first call. The constructor is private, so this is the
  // only instance.
  static CResourceManager instance;
  return &instance;
}

bool CResourceManager::LoadResource(const CDuiString& xml, const CDuiString&) {
  pugi::xml_document doc;
  CDuiString error;
  // If the file cannot be read or parsed, the error goes to the trace and no table is changed.
  if (!LoadXmlDocument(CPaintManagerUI::ResolveResourceFile(xml), doc, error)) {
    trace::Write(L"LoadResource: " + error);
    return false;
  }
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node node : root.children()) {
    // Tags are compared without regard to case, and unknown tags are skipped. Entries add to or
    // overwrite what earlier loads stored, so loading two files merges them.
    CDuiString tag = ToLower(NodeName(node));
    if (tag == L"font") {
      FontSpec font;
      font.face = AttrText(node.attribute("name"));
      // 14 is passed as ParseInt's fallback, and any size below 1 is raised to 1.
      font.size = std::max(1, ParseInt(AttrText(node.attribute("size")), 14));
      font.bold = ParseBool(AttrText(node.attribute("bold")));
      font.underline = ParseBool(AttrText(node.attribute("underline")));
      font.italic = ParseBool(AttrText(node.attribute("italic")));
      // A font without an id gets -1. It is not stored in the table, but it can still become the
      // default font.
      AddFont(ParseInt(AttrText(node.attribute("id")), -1), font,
              ParseBool(AttrText(node.attribute("default"))));
    } else if (tag == L"image") {
      // Bumped before each alias write, so caches of resolved image names see the change.
      BumpResourceGeneration();
      m_images[AttrText(node.attribute("name"))] = AttrText(node.attribute("file"));
    } else if (tag == L"xml") {
      BumpResourceGeneration();
      m_xmls[AttrText(node.attribute("name"))] = AttrText(node.attribute("file"));
    } else if (tag == L"default") {
      AddDefaultAttributeList(AttrText(node.attribute("name")), AttrText(node.attribute("value")));
    } else if (tag == L"style") {
      AddStyle(AttrText(node.attribute("name")), AttrText(node.attribute("value")));
    }
  }
  return true;
}

void CResourceManager::Release() {
  // Aliases are cleared here, so cached resolutions must be invalidated. The language name set by
  // SetLanguage is not cleared.
  BumpResourceGeneration();
  m_fonts.clear();
  m_defaultFont = FontSpec{};
  m_images.clear();
  m_xmls.clear();
  m_defaultAttributes.clear();
  m_styles.clear();
  m_texts.clear();
  m_pQuery = nullptr;
}

void CResourceManager::AddFont(int id, const FontSpec& font, bool isDefault) {
  // Only ids of 0 or more enter the table, and a repeated id overwrites the earlier font.
  if (id >= 0) m_fonts[id] = font;
  if (isDefault) m_defaultFont = font;
}

void CResourceManager::RemoveFont(int id) { m_fonts.erase(id); }

void CResourceManager::RemoveAllFonts() { m_fonts.clear(); }

const FontSpec* CResourceManager::GetFont(int id) const {
  auto it = m_fonts.find(id);
  return it == m_fonts.end() ? nullptr : &it->second;
}

CDuiString CResourceManager::GetImagePath(const CDuiString& name) const {
  auto it = m_images.find(name);
  // An unknown name is returned unchanged, so a plain file path works where an alias is expected.
  return it == m_images.end() ? name : it->second;
}

CDuiString CResourceManager::GetXmlPath(const CDuiString& name) const {
  auto it = m_xmls.find(name);
  return it == m_xmls.end() ? name : it->second;
}

void CResourceManager::AddDefaultAttributeList(const CDuiString& controlClass,
                                               const CDuiString& list) {
  // Keys are lower-cased both here and in the lookup, so class names match in any case.
  m_defaultAttributes[ToLower(controlClass)] = list;
}

CDuiString CResourceManager::GetDefaultAttributeList(const CDuiString& controlClass) const {
  auto it = m_defaultAttributes.find(ToLower(controlClass));
  return it == m_defaultAttributes.end() ? CDuiString() : it->second;
}

void CResourceManager::AddStyle(const CDuiString& name, const CDuiString& list) {
  m_styles[name] = list;
}

CDuiString CResourceManager::GetStyle(const CDuiString& name) const {
  auto it = m_styles.find(name);
  return it == m_styles.end() ? CDuiString() : it->second;
}

bool CResourceManager::LoadLanguage(const CDuiString& file) {
  pugi::xml_document doc;
  CDuiString error;
  if (!LoadXmlDocument(CPaintManagerUI::ResolveResourceFile(file), doc, error)) {
    trace::Write(L"LoadLanguage: " + error);
    return false;
  }
  std::unordered_map<CDuiString, CDuiString> texts;
  // Only children named exactly "Text" are read; this match is case-sensitive, unlike the tags in
  // res.xml. A Text without an id is skipped.
  for (pugi::xml_node node : doc.document_element().children("Text")) {
    CDuiString key = AttrText(node.attribute("id"));
    if (key.empty()) continue;
    pugi::xml_attribute value = node.attribute("value");
    // A value attribute wins over the element's content, even when the attribute is empty.
    texts[key] = value ? AttrText(value) : Wide(node.text().get());
  }
  // The table is built in a local map and swapped in only after a successful parse. This keeps the
  // old table on failure and drops texts added earlier with AddText.
  m_texts = std::move(texts);
  return true;
}

void CResourceManager::AddText(const CDuiString& key, const CDuiString& text) {
  m_texts[key] = text;
}

const CDuiString* CResourceManager::FindText(const CDuiString& key) const {
  auto it = m_texts.find(key);
  return it == m_texts.end() ? nullptr : &it->second;
}

CDuiString CResourceManager::ResolveText(const CDuiString& raw,
                                         const CDuiString& controlClass) const {
  // Empty raw text is returned without asking the query interface.
  if (raw.empty()) return raw;
  if (m_pQuery) {
    CDuiString answer = m_pQuery->QueryControlText(raw, controlClass);
    // An empty answer counts as no answer, so the table is tried next. Example: the raw text
    // "message_text_7" with a table entry "Saved." shows "Saved."; without that entry, the key
    // itself is shown.
    if (!answer.empty()) return answer;
  }
  const CDuiString* text = FindText(raw);
  return text ? *text : raw;
}

void CResourceManager::ReloadText() {
  // Texts are resolved when shown, so a new table only needs every window to lay out
  // (sizes may follow the text) and paint again.
  for (CPaintManagerUI* manager : CPaintManagerUI::GetPaintManagers()) {
    // Marks the root for layout and the manager for an update. A manager without a root still gets
    // the second call.
    if (CControlUI* root = manager->GetRoot()) root->NeedUpdate();
    manager->NeedUpdate();
  }
}

}  // namespace lumvey::ui
