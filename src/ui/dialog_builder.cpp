/*
 * Turns a loaded XML layout into a control tree. Create loads the document; when the root is
 * <Window>, ReadWindow hands the window's attributes and its Font, Default and Style children to
 * the paint manager, or to the resource manager when marked shared. Parse then walks the elements
 * recursively, making each control through the factory or the callback, building its children
 * before attaching it to its parent, then applying tag defaults and its own attributes. Include
 * tags recurse through a fresh builder, with a thread-local counter bounding the nesting.
 */
#include "ui/dialog_builder.h"

#include "platform/trace/trace.h"
#include "ui/attribute_values.h"
#include "ui/container.h"
#include "ui/control_factory.h"
#include "ui/paint_manager.h"
#include "ui/resource_manager.h"
#include "ui/xml_file.h"

namespace lumvey::ui {
namespace {

// Includes nest at most this deep: a layout that includes itself must not recurse forever.
constexpr int kMaxIncludeDepth = 16;
// Thread-local so the count spans the nested sub-builders an Include creates on this thread, while
// builders on other threads do not limit each other.
thread_local int g_includeDepth = 0;

bool IsResourceTag(const CDuiString& tag) {
  return EqualsNoCase(tag, L"Font") || EqualsNoCase(tag, L"Default") ||
         EqualsNoCase(tag, L"Style") || EqualsNoCase(tag, L"Image") || EqualsNoCase(tag, L"Xml");
}

}  // namespace

CControlUI* CDialogBuilder::Create(const CDuiString& xml, const CDuiString&,
                                   IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
  m_sError.clear();
  // A failed load leaves the reason for GetLastError, and m_bLoaded false makes the second Create
  // overload return null too.
  m_bLoaded = LoadXmlDocument(CPaintManagerUI::ResolveResourceFile(xml), m_doc, m_sError);
  if (!m_bLoaded) {
    trace::Write(L"CDialogBuilder: " + m_sError);
    return nullptr;
  }
  return Create(callback, manager, parent);
}

CControlUI* CDialogBuilder::Create(IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                   CControlUI* parent) {
  if (!m_bLoaded) return nullptr;
  m_pCallback = callback;
  pugi::xml_node root = m_doc.document_element();
  if (EqualsNoCase(NodeName(root), L"Window")) {
    ReadWindow(root, manager);
    // Parse gets the <Window> element, so only its children are considered, and resource tags
    // among them are skipped there.
    return Parse(root, parent, manager);
  }
  // Without a Window root the document node is parsed, so the root element itself is built as a
  // control.
  return Parse(m_doc, parent, manager);
}

void CDialogBuilder::ReadWindow(pugi::xml_node window, CPaintManagerUI* manager) {
  if (!manager) return;
  for (pugi::xml_attribute a : window.attributes()) {
    manager->SetWindowAttribute(Wide(a.name()), AttrText(a));
  }
  for (pugi::xml_node node : window.children()) {
    CDuiString tag = NodeName(node);
    // "shared" sends the resource to the process-wide resource manager instead of this window's
    // manager.
    bool shared = ParseBool(AttrText(node.attribute("shared")));
    if (EqualsNoCase(tag, L"Font")) {
      FontSpec font;
      font.face = AttrText(node.attribute("name"));
      // Sizes below 1 are raised to 1: size="0" gives a size of 1.
      font.size = std::max(1, ParseInt(AttrText(node.attribute("size")), 14));
      font.bold = ParseBool(AttrText(node.attribute("bold")));
      font.underline = ParseBool(AttrText(node.attribute("underline")));
      font.italic = ParseBool(AttrText(node.attribute("italic")));
      int id = ParseInt(AttrText(node.attribute("id")), -1);
      bool isDefault = ParseBool(AttrText(node.attribute("default")));
      if (shared) {
        CResourceManager::GetInstance()->AddFont(id, font, isDefault);
      } else {
        // A default font with a non-negative id is stored twice: id 3 with default="true" goes
        // under 3 and under -1.
        if (id >= 0) manager->AddFont(id, font);
        if (isDefault) manager->AddFont(-1, font);
      }
    } else if (EqualsNoCase(tag, L"Default")) {
      CDuiString name = AttrText(node.attribute("name"));
      CDuiString value = AttrText(node.attribute("value"));
      if (shared) {
        CResourceManager::GetInstance()->AddDefaultAttributeList(name, value);
      } else {
        manager->AddDefaultAttributeList(name, value);
      }
    } else if (EqualsNoCase(tag, L"Style")) {
      CDuiString name = AttrText(node.attribute("name"));
      CDuiString value = AttrText(node.attribute("value"));
      if (shared) {
        CResourceManager::GetInstance()->AddStyle(name, value);
      } else {
        manager->AddStyle(name, value);
      }
    }
  }
}

CControlUI* CDialogBuilder::Parse(pugi::xml_node xmlParent, CControlUI* parent,
                                  CPaintManagerUI* manager) {
  CControlUI* first = nullptr;
  for (pugi::xml_node node : xmlParent.children()) {
    if (node.type() != pugi::node_element) continue;
    const CDuiString tag = NodeName(node);
    // Resource tags were handled by ReadWindow and a nested Window is not a control, so neither is
    // built here.
    if (IsResourceTag(tag) || EqualsNoCase(tag, L"Window")) continue;

    if (EqualsNoCase(tag, L"Include")) {
      if (g_includeDepth >= kMaxIncludeDepth) {
        trace::Write(L"CDialogBuilder: includes nested too deep at " + AttrText(node.attribute("source")));
        continue;
      }
      // Clamped to 1..100: count="0" still builds once and count="500" builds 100 copies.
      int count = std::clamp(ParseInt(AttrText(node.attribute("count")), 1), 1, 100);
      ++g_includeDepth;
      for (int i = 0; i < count; ++i) {
        CDialogBuilder sub;
        CControlUI* built = sub.Create(AttrText(node.attribute("source")), L"", m_pCallback,
                                       manager, parent);
        // Only the first non-null result among the copies can become this level's result; a copy
        // that fails returns null and leaves `first` for the next one.
        if (!first) first = built;
      }
      --g_includeDepth;
      continue;
    }

    CControlUI* control = CControlFactory::GetInstance()->CreateControl(tag);
    // The factory is asked first, so the callback only sees tags the toolkit does not know.
    if (!control && m_pCallback) control = m_pCallback->CreateControl(tag);
    if (!control) {
      trace::Write(L"CDialogBuilder: no control for tag " + tag);
      continue;
    }

    // Children first, so that attributes such as "selectedid" find their items.
    if (node.first_child()) {
      // Children of a control that is not a container are not built at all, only traced.
      if (control->GetInterface(L"IContainer")) {
        Parse(node, control, manager);
      } else {
        trace::Write(L"CDialogBuilder: " + tag + L" cannot hold children");
      }
    }

    if (parent) {
      auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
      // A parent that is not a container, or that refuses the control, gets nothing: the new
      // control is deleted and never becomes `first`.
      if (!container || !container->Add(control)) {
        delete control;
        continue;
      }
    } else if (manager) {
      // With no parent, a top-level control is only bound to the manager, passing false as `init`.
      control->SetManager(manager, nullptr, false);
    }

    // Defaults come from this window's manager when there is one, else from the shared resource
    // manager; they go in before the node's own attributes, so a node attribute is applied later
    // and can replace a default.
    CDuiString defaults = manager ? manager->GetDefaultAttributeList(tag)
                                  : CResourceManager::GetInstance()->GetDefaultAttributeList(tag);
    if (!defaults.empty()) control->ApplyAttributeList(defaults);
    for (pugi::xml_attribute a : node.attributes()) control->SetAttribute(Wide(a.name()), AttrText(a));

    // The result is the first control built at this level, unless an earlier Include already gave
    // one.
    if (!first) first = control;
  }
  return first;
}

}  // namespace lumvey::ui
