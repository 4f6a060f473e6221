#pragma once
// CDialogBuilder: builds a control tree from a layout.
//
//   <Window size="800,572" caption="0,0,0,40" defaultfontcolor="#FFE6E6E6">
//     <Font id="1" name="Noto Sans" size="14" bold="true"/>      this window's fonts
//     <Default name="Button" value="textcolor=&quot;#FFFFFFFF&quot;"/>
//     <Style name="accent" value="bkcolor=&quot;#FF3D7EFF&quot;"/>
//     <VerticalLayout name="root"> ... </VerticalLayout>
//   </Window>
//
// A layout may also start directly with a control (subtrees for the program's custom
// controls). <Include source="other.xml" count="3"/> builds another layout in place. Each
// tag is made by CControlFactory, else by the callback; a tag neither knows is skipped
// with its children (and traced). A control gets its class defaults ("Default" by tag
// name), then its attributes in order; "style" applies a named attribute set where it
// appears.
#include <pugixml.hpp>

#include "ui/control.h"

namespace lumvey::ui {

class CPaintManagerUI;

class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  // A control for a tag the toolkit does not know, or null.
  virtual CControlUI* CreateControl(const CDuiString& className) = 0;
};

class CDialogBuilder {
 public:
  // `xml`: XML text, a layout file in the resource folder (backslashes allowed), an
  // alias from res.xml ("XML_MAIN") or an absolute path. `type` is accepted and unused.
  // With `manager`, <Window> attributes go to it and the tree is bound to it; with
  // `parent`, the built controls are added to it. Returns the first control built, null
  // on a missing or broken file (GetLastError says why).
  CControlUI* Create(const CDuiString& xml, const CDuiString& type = L"",
                     IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Builds again from the layout loaded by the last Create.
  CControlUI* Create(IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  const CDuiString& GetLastError() const { return m_sError; }

 private:
  CControlUI* Parse(pugi::xml_node node, CControlUI* parent, CPaintManagerUI* manager);
  void ReadWindow(pugi::xml_node window, CPaintManagerUI* manager);

  pugi::xml_document m_doc;
  bool m_bLoaded = false;
  IDialogBuilderCallback* m_pCallback = nullptr;
  CDuiString m_sError;
};

}  // namespace lumvey::ui
