#pragma once
#include <cstdint>
// CResourceManager: the skin's shared resources, loaded from "res.xml" in the resource
// folder, and the language texts.
//
// res.xml:
//   <Res>
//     <Font id="0" name="Noto Sans" size="15" bold="false" underline="false"
//           italic="false" default="true"/>
//     <Image name="logo" file="common/logo.png"/>           an alias for an image file
//     <Xml name="XML_MAIN" file="XML/main.xml"/>             an alias for a layout file
//     <Default name="Button" value="textcolor=&quot;#FFFFFFFF&quot;"/>
//     <Style name="accent" value="bkcolor=&quot;#FF3D7EFF&quot;"/>
//   </Res>
// Language file:
//   <Language name="English"><Text id="message_text_7" value="Saved."/>...</Language>
// (the text may also be the element's content).
#include <map>
#include <unordered_map>

#include "ui/render_target.h"
#include "ui/ui_event.h"

namespace lumvey::ui {

// Changes whenever what an image name resolves to may have changed (resources loaded or
// released, the resource folder set), so that resolved names can be kept in between.
uint64_t ResourceGeneration();
void BumpResourceGeneration();

class CResourceManager {
 public:
  static CResourceManager* GetInstance();

  // `xml` is a file name in the resource folder, an absolute path or XML text starting
  // with '<'. `type` is accepted for the caller's sake and not used (files only). False
  // when the file is missing or not well-formed; what was loaded before stays.
  bool LoadResource(const CDuiString& xml, const CDuiString& type = L"");
  // Forgets fonts, aliases, default attributes, styles and texts.
  void Release();

  // ---- Fonts (shared by every window; sizes in skin pixels) ----
  void AddFont(int id, const FontSpec& font, bool isDefault = false);
  void RemoveFont(int id);
  void RemoveAllFonts();
  const FontSpec* GetFont(int id) const;
  FontSpec GetDefaultFont() const { return m_defaultFont; }
  void SetDefaultFont(const FontSpec& font) { m_defaultFont = font; }

  // ---- Aliases ----
  CDuiString GetImagePath(const CDuiString& name) const;
  CDuiString GetXmlPath(const CDuiString& name) const;

  // ---- Default attributes per control class and named styles ----
  void AddDefaultAttributeList(const CDuiString& controlClass, const CDuiString& list);
  CDuiString GetDefaultAttributeList(const CDuiString& controlClass) const;
  void AddStyle(const CDuiString& name, const CDuiString& list);
  CDuiString GetStyle(const CDuiString& name) const;

  // ---- Language ----
  void SetLanguage(const CDuiString& name) { m_sLanguage = name; }
  const CDuiString& GetLanguage() const { return m_sLanguage; }
  // Replaces the text table with the file's texts (a file in the resource folder or an
  // absolute path). False, keeping the old table, when it cannot be read.
  bool LoadLanguage(const CDuiString& file);
  void AddText(const CDuiString& key, const CDuiString& text);
  // The text for `key`, or null.
  const CDuiString* FindText(const CDuiString& key) const;
  // What a control shows for its raw text: the text query interface's answer, else the
  // language text for the key, else the raw text itself.
  CDuiString ResolveText(const CDuiString& raw, const CDuiString& controlClass) const;
  void SetTextQueryInterface(IQueryControlText* query) { m_pQuery = query; }
  // Makes every window show the texts of the language loaded now (relayout and repaint).
  void ReloadText();

 private:
  CResourceManager() = default;

  std::map<int, FontSpec> m_fonts;
  FontSpec m_defaultFont;
  std::unordered_map<CDuiString, CDuiString> m_images;
  std::unordered_map<CDuiString, CDuiString> m_xmls;
  std::unordered_map<CDuiString, CDuiString> m_defaultAttributes;  // lower-case class
  std::unordered_map<CDuiString, CDuiString> m_styles;
  std::unordered_map<CDuiString, CDuiString> m_texts;
  CDuiString m_sLanguage;
  IQueryControlText* m_pQuery = nullptr;
};

}  // namespace lumvey::ui
