/*
 * Implements the paint manager. It owns a window's control tree, lays it out, paints it, routes
 * input to controls, sends notifications and runs control timers, and it also keeps process-wide
 * settings guarded by one mutex. Input enters through HandleInput, which hit-tests (an open popup
 * first), tracks the hover, pressed and focus controls, and ends with AfterEvent. AfterEvent
 * flushes queued notifications and deletes controls removed during handlers. A removed control
 * goes through ReapObjects, so no stored pointer to it is kept. Timers fire from window timer
 * messages or from ProcessTimers using a replaceable clock.
 */
#include "ui/paint_manager.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"
#include "ui/attribute_values.h"
#include "ui/mouse_hook.h"
#include "ui/resource_manager.h"

namespace lumvey::ui {
namespace {

// Control timers use window timer ids from here up so that they never meet the ids a
// window picks for its own timers.
constexpr unsigned kFirstControlTimerId = 0x7F000000;

// Shared by every manager. ptrs maps each registered pointer to its deleter, and managers lists
// the live managers.
struct ProcessState {
  std::mutex mutex;
  CDuiString instancePath;
  CDuiString resourcePath;
  int resourceType = UILIB_FILE;
  std::function<int()> loopRunner;
  std::unordered_map<void*, void (*)(void*)> ptrs;
  std::vector<CPaintManagerUI*> managers;
};

ProcessState& State() {
  // Created on first use and shared by all threads, hence the mutex.
  static ProcessState state;
  return state;
}

CDuiString WithSeparator(CDuiString path) {
  path = NormalizePath(path);
  // A separator is added, so "skin" becomes "skin/", while an empty path stays empty.
  if (!path.empty() && path.back() != L'/') path += L'/';
  return path;
}

bool IsInside(const CControlUI* control, const CControlUI* ancestor) {
  // A control counts as inside itself, and a null control is inside nothing.
  for (const CControlUI* c = control; c; c = c->GetParent()) {
    if (c == ancestor) return true;
  }
  return false;
}

// Controls the Tab key visits.
bool TakesTabFocus(CControlUI* c) {
  // Only buttons, edits, combos and sliders with both keyboard and mouse input enabled take part
  // in Tab order.
  if (!c->IsKeyboardEnabled() || !c->IsMouseEnabled()) return false;
  return c->GetInterface(L"Button") || c->GetInterface(L"Edit") || c->GetInterface(L"Combo") ||
         c->GetInterface(L"Slider");
}

}  // namespace

// ---- Process-wide ----

void CPaintManagerUI::SetInstance(const CDuiString& instancePath) {
  CDuiString path = instancePath;
  // An empty argument means the directory of the running executable, read from /proc/self/exe. If
  // that cannot be read, the path stays empty.
  if (path.empty()) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) path = text::FromUtf8(exe.parent_path().string());
  }
  std::lock_guard lock(State().mutex);
  State().instancePath = WithSeparator(path);
}

CDuiString CPaintManagerUI::GetInstancePath() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().instancePath.empty()) return State().instancePath;
  }
  // The lock is released first because SetInstance takes the same mutex, and std::mutex is not
  // recursive.
  SetInstance();
  std::lock_guard lock(State().mutex);
  return State().instancePath;
}

void CPaintManagerUI::SetResourcePath(const CDuiString& path) {
  std::lock_guard lock(State().mutex);
  State().resourcePath = WithSeparator(path);
  BumpResourceGeneration();
}

CDuiString CPaintManagerUI::GetResourcePath() {
  std::lock_guard lock(State().mutex);
  return State().resourcePath;
}

void CPaintManagerUI::SetResourceType(int type) {
  std::lock_guard lock(State().mutex);
  State().resourceType = type;
}

int CPaintManagerUI::GetResourceType() {
  std::lock_guard lock(State().mutex);
  return State().resourceType;
}

CDuiString CPaintManagerUI::ResolveResourceFile(const CDuiString& name) {
  CDuiString file = CResourceManager::GetInstance()->GetXmlPath(name);
  // A string whose first non-blank character is '<' is XML text and is returned unchanged. An
  // absolute path is returned as is, and anything else is taken relative to the resource path.
  size_t first = file.find_first_not_of(L" \t\r\n");
  if (first != CDuiString::npos && file[first] == L'<') return file;  // XML text
  file = NormalizePath(file);
  if (IsAbsolutePath(file)) return file;
  return GetResourcePath() + file;
}

void CPaintManagerUI::SetMessageLoopRunner(std::function<int()> runner) {
  std::lock_guard lock(State().mutex);
  State().loopRunner = std::move(runner);
}

int CPaintManagerUI::MessageLoop() {
  // The runner is copied under the lock and called outside it, so the loop can call back into
  // these settings.
  std::function<int()> runner;
  {
    std::lock_guard lock(State().mutex);
    runner = State().loopRunner;
  }
  // Without a runner, the platform's own message loop runs.
  return runner ? runner() : msg::RunMessageLoop();
}

void CPaintManagerUI::RegisterPtr(void* p, void (*deleter)(void*)) {
  std::lock_guard lock(State().mutex);
  State().ptrs[p] = deleter;
}

void CPaintManagerUI::DeletePtr(void* p) {
  void (*deleter)(void*) = nullptr;
  {
    std::lock_guard lock(State().mutex);
    auto it = State().ptrs.find(p);
    // Unknown pointers are ignored, so a second DeletePtr of the same pointer does nothing. The
    // deleter runs after the lock is released.
    if (it == State().ptrs.end()) return;
    deleter = it->second;
    State().ptrs.erase(it);
  }
  deleter(p);
}

bool CPaintManagerUI::IsValidDPI(int dpi) {
  static constexpr int kDpis[] = {48, 72, 96, 120, 144, 168, 192};
  return std::find(std::begin(kDpis), std::end(kDpis), dpi) != std::end(kDpis);
}

bool CPaintManagerUI::SetAllDPI(int dpi) {
  // An invalid DPI changes no manager.
  if (!IsValidDPI(dpi)) return false;
  // The loop works on a snapshot of the manager list.
  for (CPaintManagerUI* manager : GetPaintManagers()) manager->SetDPI(dpi);
  return true;
}

std::vector<CPaintManagerUI*> CPaintManagerUI::GetPaintManagers() {
  std::lock_guard lock(State().mutex);
  return State().managers;
}

// ---- Life ----

CPaintManagerUI::CPaintManagerUI() {
  std::lock_guard lock(State().mutex);
  State().managers.push_back(this);
}

CPaintManagerUI::~CPaintManagerUI() {
  // Order: timers are killed, earlier deletions are completed, and the tree is deleted with
  // m_pRoot already null. Deletions queued during that are then completed, and last the manager
  // leaves the process list.
  RemoveAllTimers();
  ProcessDelayedCleanup();
  CControlUI* root = m_pRoot;
  m_pRoot = nullptr;
  delete root;
  ProcessDelayedCleanup();
  std::lock_guard lock(State().mutex);
  auto& list = State().managers;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void CPaintManagerUI::Init(msg::Hwnd hwnd, const CDuiString& name) {
  m_hWnd = hwnd;
  m_sName = name;
}

// ---- Tree ----

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  // The popup is closed and focus cleared while the old tree still exists, so their handlers run
  // on live controls.
  ClosePopup();
  SetFocus(nullptr);
  CControlUI* old = m_pRoot;
  m_pRoot = nullptr;
  delete old;
  // Hover and press are dropped without leave or up events.
  m_pEventHover = m_pEventClick = nullptr;
  m_pRoot = root;
  // The first layout pass sends "windowinit" once for the new tree.
  m_bFirstLayout = true;
  InitControls(root, nullptr);
  NeedUpdate();
  return true;
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
  if (!control) return false;
  control->SetManager(this, parent, true);
  // Init is called only for a control attached without a parent.
  if (!parent) control->Init();
  return true;
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
  if (!control) return;
  // Each stored pointer is cleared when it points into the removed subtree, the subtree's root
  // included.
  if (IsInside(m_pFocus, control)) m_pFocus = nullptr;
  if (IsInside(m_pEventHover, control)) m_pEventHover = nullptr;
  if (IsInside(m_pEventClick, control)) m_pEventClick = nullptr;
  if (m_pPopup && IsInside(m_pPopup->GetPopupControl(), control)) m_pPopup = nullptr;
  // The callback returns null for each control and is used only to unregister names, hidden
  // controls included.
  control->FindControl(
      [this](CControlUI* c) -> CControlUI* {
        UnregisterName(c);
        return nullptr;
      },
      UIFIND_ALL);
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (IsInside(it->control, control)) {
      // The window timer is killed as well as the record.
      if (m_hWnd) msg::KillTimer(m_hWnd, it->internalId);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(m_asyncNotify, [&](const TNotifyUI& n) { return IsInside(n.pSender, control); });
  for (auto& [name, members] : m_optionGroups) {
    std::erase_if(members, [&](CControlUI* c) { return IsInside(c, control); });
  }
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
  if (!control) return;
  // Pointers are reaped at once, but deletion waits for ProcessDelayedCleanup, so code still
  // running in the control can finish.
  ReapObjects(control);
  m_delayedCleanup.push_back(control);
}

void CPaintManagerUI::ProcessDelayedCleanup() {
  // The loop repeats because destructors may queue more controls.
  while (!m_delayedCleanup.empty()) {
    std::vector<CControlUI*> batch;
    batch.swap(m_delayedCleanup);
    for (CControlUI* control : batch) delete control;
  }
}

CControlUI* CPaintManagerUI::FindControl(const CDuiString& name) const {
  if (name.empty()) return nullptr;
  auto it = m_names.find(name);
  // The name table keeps the first control registered under each name.
  if (it != m_names.end()) return it->second;
  // A duplicate name whose first holder is gone is still found by a walk.
  return FindSubControlByName(nullptr, name);
}

CControlUI* CPaintManagerUI::HitTest(UiPoint point) const {
  // An open popup is tested first, and a point inside it never reaches the tree.
  if (m_pPopup && m_pPopup->GetPopupRect().Contains(point)) {
    return m_pPopup->FindPopupControl(point);
  }
  if (!m_pRoot) return nullptr;
  return m_pRoot->FindControl([](CControlUI* c) { return c; },
                              UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST, point);
}

CControlUI* CPaintManagerUI::FindControl(UiPoint point) const { return HitTest(point); }

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const CDuiString& name) const {
  if (!parent) parent = m_pRoot;
  if (!parent || name.empty()) return nullptr;
  return parent->FindControl([&](CControlUI* c) { return c->GetName() == name ? c : nullptr; },
                             UIFIND_ALL);
}

CControlUI* CPaintManagerUI::FindSubControlByPoint(CControlUI* parent, UiPoint point) const {
  if (!parent) parent = m_pRoot;
  if (!parent) return nullptr;
  return parent->FindControl([](CControlUI* c) { return c; },
                             UIFIND_VISIBLE | UIFIND_HITTEST | UIFIND_TOP_FIRST, point);
}

CControlUI* CPaintManagerUI::FindSubControlByClass(CControlUI* parent, const CDuiString& className,
                                                   int index) const {
  std::vector<CControlUI*> all = FindSubControlsByClass(parent, className);
  // An out-of-range index gives null; for example, index 2 with two matches.
  return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

std::vector<CControlUI*> CPaintManagerUI::FindSubControlsByClass(CControlUI* parent,
                                                                 const CDuiString& className) const {
  std::vector<CControlUI*> found;
  if (!parent) parent = m_pRoot;
  if (!parent) return found;
  parent->FindControl(
      [&](CControlUI* c) -> CControlUI* {
        CDuiString cls = c->GetClass();
        // Matching ignores case, and "Button" also matches the class "ButtonUI".
        if (EqualsNoCase(cls, className) || EqualsNoCase(cls, className + L"UI")) found.push_back(c);
        return nullptr;
      },
      UIFIND_ALL);
  return found;
}

void CPaintManagerUI::RegisterName(CControlUI* control) {
  // try_emplace keeps the first holder of a duplicate name.
  if (control && !control->GetName().empty()) m_names.try_emplace(control->GetName(), control);
}

void CPaintManagerUI::UnregisterName(CControlUI* control) {
  if (!control || control->GetName().empty()) return;
  auto it = m_names.find(control->GetName());
  // The entry is removed only when it belongs to this control, so a duplicate being unregistered
  // leaves the first holder in place.
  if (it != m_names.end() && it->second == control) m_names.erase(it);
}

void CPaintManagerUI::AddOptionGroup(const CDuiString& group, CControlUI* control) {
  auto& members = m_optionGroups[group];
  // A control is listed at most once per group.
  if (std::find(members.begin(), members.end(), control) == members.end()) members.push_back(control);
}

void CPaintManagerUI::RemoveOptionGroup(const CDuiString& group, CControlUI* control) {
  auto it = m_optionGroups.find(group);
  if (it == m_optionGroups.end()) return;
  std::erase(it->second, control);
  // An emptied group is dropped, so GetOptionGroup then returns null for it.
  if (it->second.empty()) m_optionGroups.erase(it);
}

const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(const CDuiString& group) const {
  auto it = m_optionGroups.find(group);
  // Callers copy the list before running code that may change the group.
  return it == m_optionGroups.end() ? nullptr : &it->second;
}

// ---- Size and DPI ----

void CPaintManagerUI::SetClientSize(UiSize size) {
  // Negative sizes are clamped to 0.
  size.cx = std::max(0, size.cx);
  size.cy = std::max(0, size.cy);
  if (size == m_szClient) return;
  m_szClient = size;
  NeedUpdate();
  // "windowsize" is sent only on a real change and only with a root.
  if (m_pRoot) SendNotify(m_pRoot, notify::kWindowSize, 0, 0);
}

// Window sizes are stored in skin pixels and scaled on read; for example, 800 at DPI 144 reads as
// 1200.
UiSize CPaintManagerUI::GetInitSize() const {
  return {ScaleValue(m_szInitWindowSize.cx), ScaleValue(m_szInitWindowSize.cy)};
}
UiRect CPaintManagerUI::GetCaptionRect() const { return ScaleRect(m_rcCaption); }
UiRect CPaintManagerUI::GetSizeBox() const { return ScaleRect(m_rcSizeBox); }
UiSize CPaintManagerUI::GetMinInfo() const {
  return {ScaleValue(m_szMinWindow.cx), ScaleValue(m_szMinWindow.cy)};
}
UiSize CPaintManagerUI::GetMaxInfo() const {
  return {ScaleValue(m_szMaxWindow.cx), ScaleValue(m_szMaxWindow.cy)};
}
UiSize CPaintManagerUI::GetRoundCorner() const {
  return {ScaleValue(m_szRoundCorner.cx), ScaleValue(m_szRoundCorner.cy)};
}

void CPaintManagerUI::SetWindowAttribute(const CDuiString& rawName, const CDuiString& value) {
  const CDuiString name = ToLower(rawName);
  if (name == L"size") {
    UiSize s = ParseSize(value);
    SetInitSize(s.cx, s.cy);
  } else if (name == L"caption") {
    SetCaptionRect(ParseRect(value));
  } else if (name == L"sizebox") {
    SetSizeBox(ParseRect(value));
  } else if (name == L"mininfo") {
    UiSize s = ParseSize(value);
    SetMinInfo(s.cx, s.cy);
  } else if (name == L"maxinfo") {
    UiSize s = ParseSize(value);
    SetMaxInfo(s.cx, s.cy);
  } else if (name == L"roundcorner") {
    UiSize s = ParseSize(value);
    SetRoundCorner(s.cx, s.cy);
  } else if (name == L"defaultfontcolor") {
    // An unparsable colour keeps the current one, and unknown attribute names are ignored.
    SetDefaultFontColor(ParseColor(value).value_or(m_dwDefaultFontColor));
  } else if (name == L"disabledfontcolor") {
    SetDefaultDisabledColor(ParseColor(value).value_or(m_dwDefaultDisabledColor));
  }
}

bool CPaintManagerUI::SetDPI(int dpi) {
  if (!IsValidDPI(dpi)) return false;
  if (dpi == m_nDPI) return true;
  m_nDPI = dpi;
  // The root is marked as well, so the whole tree lays out again.
  if (m_pRoot) m_pRoot->NeedUpdate();
  NeedUpdate();
  return true;
}

int CPaintManagerUI::ScaleValue(int value) const {
  // 96 is the identity. Other values round half away from zero, using a 64-bit product to avoid
  // overflow. For example, 10 at 144 gives (1440 + 48) / 96 = 15, and -10 at 120 gives -((1200 +
  // 48) / 96) = -13.
  if (m_nDPI == 96) return value;
  long long scaled = static_cast<long long>(value) * m_nDPI;
  return static_cast<int>(scaled >= 0 ? (scaled + 48) / 96 : -((-scaled + 48) / 96));
}

UiRect CPaintManagerUI::ScaleRect(const UiRect& rect) const {
  return {ScaleValue(rect.left), ScaleValue(rect.top), ScaleValue(rect.right),
          ScaleValue(rect.bottom)};
}

// ---- Fonts, defaults, styles ----

void CPaintManagerUI::AddFont(int id, const FontSpec& font) {
  m_fonts[id] = font;
  NeedUpdate();
}

FontSpec CPaintManagerUI::GetFont(int id) const {
  // Lookup order: this manager's font, the resource manager's shared font, this manager's font -1,
  // then the resource manager's default.
  FontSpec font;
  auto it = m_fonts.find(id);
  if (it != m_fonts.end()) {
    font = it->second;
  } else if (const FontSpec* shared = CResourceManager::GetInstance()->GetFont(id)) {
    font = *shared;
  } else {
    auto def = m_fonts.find(-1);
    font = def != m_fonts.end() ? def->second : CResourceManager::GetInstance()->GetDefaultFont();
  }
  // The size is scaled for the DPI and kept at least 1.
  font.size = std::max(1, ScaleValue(font.size));
  return font;
}

FontSpec CPaintManagerUI::GetDefaultFont() const { return GetFont(-1); }

void CPaintManagerUI::AddDefaultAttributeList(const CDuiString& controlClass, const CDuiString& list) {
  // The class is lowercased both here and on lookup, so case does not matter.
  m_defaultAttributes[ToLower(controlClass)] = list;
}

CDuiString CPaintManagerUI::GetDefaultAttributeList(const CDuiString& controlClass) const {
  auto it = m_defaultAttributes.find(ToLower(controlClass));
  if (it != m_defaultAttributes.end()) return it->second;
  return CResourceManager::GetInstance()->GetDefaultAttributeList(controlClass);
}

void CPaintManagerUI::AddStyle(const CDuiString& name, const CDuiString& list) {
  m_styles[name] = list;
}

CDuiString CPaintManagerUI::GetStyle(const CDuiString& name) const {
  auto it = m_styles.find(name);
  if (it != m_styles.end()) return it->second;
  return CResourceManager::GetInstance()->GetStyle(name);
}

CDuiString CPaintManagerUI::GetImagePath(const CDuiString& file) const {
  // An image name is mapped by the resource manager, then resolved like a layout file.
  return ResolveResourceFile(CResourceManager::GetInstance()->GetImagePath(file));
}

// ---- Layout and painting ----

void CPaintManagerUI::Invalidate() { Invalidate({0, 0, m_szClient.cx, m_szClient.cy}); }

void CPaintManagerUI::Invalidate(const UiRect& rect) {
  // The rect is clipped to the client area and ignored if nothing remains. The rest accumulates
  // until Paint clears it.
  UiRect r = rect.Intersect({0, 0, m_szClient.cx, m_szClient.cy});
  if (r.IsEmpty()) return;
  m_rcInvalid = m_rcInvalid.Union(r);
  if (m_invalidateHandler) m_invalidateHandler(r);
}

void CPaintManagerUI::SetInvalidateHandler(std::function<void(const UiRect&)> handler) {
  m_invalidateHandler = std::move(handler);
}

void CPaintManagerUI::UpdateLayout() {
  // The flag stops a nested call from a layout or "windowinit" handler from starting another
  // layout.
  if (!m_pRoot || m_bLayoutRunning) return;
  m_bLayoutRunning = true;
  // "windowinit" handlers and the layout itself may ask for another pass; a few rounds
  // settle any sane tree, and a tree that never settles must not hang the window.
  for (int pass = 0; pass < 4 && (m_bUpdateNeeded || m_bFirstLayout); ++pass) {
    m_bUpdateNeeded = false;
    // Each pass places the root over the whole client area.
    m_pRoot->SetPos({0, 0, m_szClient.cx, m_szClient.cy}, false);
    if (m_pPopup) m_pPopup->LayoutPopup();
    if (m_bFirstLayout) {
      m_bFirstLayout = false;
      SendNotify(m_pRoot, notify::kWindowInit);
    }
  }
  // The flag is cleared even when the tree has not settled after four passes.
  m_bUpdateNeeded = false;
  m_bLayoutRunning = false;
}

void CPaintManagerUI::Paint(IRenderTarget& rt, const UiRect& paint) {
  UpdateLayout();
  // The accumulated invalid rect is cleared, since this paint consumes it.
  m_rcInvalid = {};
  if (!m_pRoot) return;
  UiRect area = paint.Intersect({0, 0, m_szClient.cx, m_szClient.cy});
  if (area.IsEmpty()) return;
  rt.PushClip(area);
  m_pRoot->DoPaint(rt, area);
  // The popup is painted after the tree, inside the same clip, so it lies on top.
  if (m_pPopup) m_pPopup->PaintPopup(rt);
  rt.PopClip();
}

void CPaintManagerUI::SetTextMeasurer(
    std::function<UiSize(const CDuiString&, const FontSpec&, int, unsigned)> measurer) {
  m_measurer = std::move(measurer);
}

UiSize CPaintManagerUI::MeasureText(const CDuiString& text, const FontSpec& font, int maxWidth,
                                    unsigned format) const {
  // Without a measurer, a rough estimate is used.
  return m_measurer ? m_measurer(text, font, maxWidth, format) : EstimateTextSize(text, font);
}

// ---- Input ----

std::uint64_t CPaintManagerUI::Timestamp() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count());
}

void CPaintManagerUI::DispatchMouse(CControlUI* target, int type, const InputEvent& input) {
  if (!target) return;
  TEventUI event;
  event.Type = type;
  event.pSender = target;
  event.dwTimestamp = Timestamp();
  event.ptMouse = input.point;
  event.wKeyState = input.modifiers;
  if (type == UIEVENT_SCROLLWHEEL) {
    // wParam is 1 for a negative delta and 0 otherwise; lParam carries the raw delta.
    event.wParam = input.wheelDelta < 0 ? 1 : 0;
    event.lParam = input.wheelDelta;
  }
  target->Event(event);
}

void CPaintManagerUI::UpdateHover(UiPoint point) {
  // A negative x means "no point", which is how a mouse leave ({-1, -1}) clears the hover.
  CControlUI* hover = point.x < 0 ? nullptr : HitTest(point);
  if (hover == m_pEventHover) return;
  CControlUI* old = m_pEventHover;
  m_pEventHover = hover;
  InputEvent at;
  at.point = point;
  // Leave is sent before enter.
  if (old) DispatchMouse(old, UIEVENT_MOUSELEAVE, at);
  // The leave handler may have changed the tree; the hover pointer is reaped if so.
  if (m_pEventHover) DispatchMouse(m_pEventHover, UIEVENT_MOUSEENTER, at);
}

void CPaintManagerUI::AfterEvent() {
  FlushAsyncNotify();
  ProcessDelayedCleanup();
}

bool CPaintManagerUI::HandleInput(const InputEvent& input) {
  UpdateLayout();
  // The hook sees the input before any control does.
  OfferToMouseButtonHook(*this, input);  // the macro recorder's mouse hook watches buttons
  bool handled = false;
  switch (input.type) {
    case InputType::kMouseMove:
      m_ptLastMouse = input.point;
      // While a button is held, moves go to the pressed control and hover is not updated.
      if (m_pEventClick) {
        DispatchMouse(m_pEventClick, UIEVENT_MOUSEMOVE, input);
        handled = true;
        break;
      }
      UpdateHover(input.point);
      if (m_pEventHover) {
        DispatchMouse(m_pEventHover, UIEVENT_MOUSEMOVE, input);
        handled = true;
      }
      break;
    case InputType::kMouseLeave:
      // Leaving the window while a button is held keeps the hover until release.
      if (!m_pEventClick) UpdateHover({-1, -1});
      break;
    case InputType::kButtonDown:
    case InputType::kDoubleClick: {
      m_ptLastMouse = input.point;
      if (m_pPopup && !m_pPopup->GetPopupRect().Contains(input.point)) {
        // A press outside the open drop-down only closes it.
        ClosePopup();
        handled = true;
        break;
      }
      CControlUI* control = HitTest(input.point);
      if (!control) break;
      handled = true;
      if (input.button == MouseButton::kLeft) {
        bool inPopup = m_pPopup && m_pPopup->GetPopupRect().Contains(input.point);
        // A left press moves focus to the control, or clears it if the control is disabled, except
        // inside a popup, where focus stays where it was.
        if (!inPopup) SetFocus(control->IsEnabled() ? control : nullptr);
        // The focus handlers may have removed the control.
        control = HitTest(input.point);
        if (!control) break;
        // The pressed control receives moves and the button up until release.
        m_pEventClick = control;
        DispatchMouse(control, input.type == InputType::kDoubleClick ? UIEVENT_DBLCLICK
                                                                      : UIEVENT_BUTTONDOWN,
                      input);
      } else if (input.button == MouseButton::kRight) {
        DispatchMouse(control, UIEVENT_RBUTTONDOWN, input);
      }
      break;
    }
    case InputType::kButtonUp:
      m_ptLastMouse = input.point;
      if (input.button == MouseButton::kLeft) {
        if (CControlUI* control = m_pEventClick) {
          // The pressed control is cleared before dispatch, so the up handler sees no pressed
          // control.
          m_pEventClick = nullptr;
          DispatchMouse(control, UIEVENT_BUTTONUP, input);
          handled = true;
        }
        // Hover froze while the button was held, so it is recomputed on release.
        UpdateHover(input.point);
      } else if (input.button == MouseButton::kRight) {
        if (CControlUI* control = HitTest(input.point)) {
          DispatchMouse(control, UIEVENT_RBUTTONUP, input);
          // The context menu event follows the right up, after a fresh hit test, since the up
          // handler may change the tree.
          if ((control = HitTest(input.point))) DispatchMouse(control, UIEVENT_CONTEXTMENU, input);
          handled = true;
        }
      }
      break;
    case InputType::kWheel:
      if (CControlUI* control = HitTest(input.point)) {
        DispatchMouse(control, UIEVENT_SCROLLWHEEL, input);
        handled = true;
      }
      break;
    case InputType::kKeyDown:
    case InputType::kKeyUp:
    case InputType::kChar: {
      // With a popup open, keys go to its control instead of the focused one.
      CControlUI* target = m_pPopup ? m_pPopup->GetPopupControl() : m_pFocus;
      // Tab moves focus unless a popup is open or the focused control answers "WantTab"; Shift
      // reverses the direction.
      if (input.type == InputType::kKeyDown && input.key == kKeyTab && !m_pPopup &&
          !(m_pFocus && m_pFocus->GetInterface(L"WantTab"))) {
        handled = SetNextTabControl((input.modifiers & kModShift) == 0);
        break;
      }
      if (!target) break;
      TEventUI event;
      event.Type = input.type == InputType::kKeyDown ? UIEVENT_KEYDOWN
                   : input.type == InputType::kKeyUp ? UIEVENT_KEYUP
                                                     : UIEVENT_CHAR;
      event.pSender = target;
      event.dwTimestamp = Timestamp();
      event.ptMouse = m_ptLastMouse;
      // chKey holds the character for char input and the key code for key up and down.
      event.chKey = input.type == InputType::kChar ? input.character : static_cast<wchar_t>(input.key);
      event.wKeyState = input.modifiers;
      target->Event(event);
      handled = true;
      break;
    }
    case InputType::kFocusIn:
      break;
    case InputType::kFocusOut:
      // Leaving the window ends editing (the edit reports "killfocus") and any press.
      ClosePopup();
      m_pEventClick = nullptr;
      SetFocus(nullptr);
      break;
  }
  // Every input ends here, including ignored ones, so queued notifications and deletions never
  // wait for the next event.
  AfterEvent();
  return handled;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
  if (control == m_pFocus) return;
  // A control of another manager, or a hidden or disabled one, is refused and the focus is left
  // unchanged.
  if (control && (control->GetManager() != this || !control->IsVisible() || !control->IsEnabled())) {
    return;
  }
  if (CControlUI* old = m_pFocus) {
    // Focus is cleared before the old control hears about it, so its handlers may set focus
    // themselves.
    m_pFocus = nullptr;
    TEventUI event;
    event.Type = UIEVENT_KILLFOCUS;
    event.pSender = control;
    event.dwTimestamp = Timestamp();
    old->Event(event);
    SendNotify(old, notify::kKillFocus);
  }
  // If a handler moved the focus, the requested control is not focused.
  if (m_pFocus) return;  // a handler moved the focus itself
  m_pFocus = control;
  if (control) {
    TEventUI event;
    event.Type = UIEVENT_SETFOCUS;
    event.pSender = control;
    event.dwTimestamp = Timestamp();
    control->Event(event);
    SendNotify(control, notify::kSetFocus);
  }
}

bool CPaintManagerUI::SetNextTabControl(bool forward) {
  if (!m_pRoot) return false;
  std::vector<CControlUI*> order;
  m_pRoot->FindControl(
      [&](CControlUI* c) -> CControlUI* {
        // Tab order is the order of the walk, over visible and enabled controls only.
        if (TakesTabFocus(c)) order.push_back(c);
        return nullptr;
      },
      UIFIND_VISIBLE | UIFIND_ENABLED);
  if (order.empty()) return false;
  auto it = std::find(order.begin(), order.end(), m_pFocus);
  size_t index;
  // With nothing focused, forward picks the first control and backward the last. Otherwise the
  // choice wraps: with three controls, forward from index 2 gives 0, and backward from 0 gives 2.
  if (it == order.end()) {
    index = forward ? 0 : order.size() - 1;
  } else {
    size_t at = static_cast<size_t>(it - order.begin());
    index = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
  }
  SetFocus(order[index]);
  return true;
}

CDuiString CPaintManagerUI::GetToolTipAt(UiPoint point) const {
  // A control without a tooltip shows that of its nearest ancestor with one.
  for (CControlUI* c = HitTest(point); c; c = c->GetParent()) {
    CDuiString tip = c->GetToolTip();
    if (!tip.empty()) return tip;
  }
  return {};
}

CursorShape CPaintManagerUI::GetCursorAt(UiPoint point) const {
  CControlUI* c = HitTest(point);
  // A disabled control shows the arrow.
  return c && c->IsEnabled() ? c->GetCursor() : CursorShape::kArrow;
}

void CPaintManagerUI::OpenPopup(IPopupOwnerUI* owner) {
  if (m_pPopup == owner) return;
  // Only one popup is open at a time, so opening one closes the previous.
  ClosePopup();
  m_pPopup = owner;
  if (m_pPopup) {
    m_pPopup->LayoutPopup();
    Invalidate();
  }
}

void CPaintManagerUI::ClosePopup() {
  IPopupOwnerUI* popup = m_pPopup;
  if (!popup) return;
  m_pPopup = nullptr;
  // Hover is dropped when it is inside the popup's content, but not when it is the popup control
  // itself.
  if (IsInside(m_pEventHover, popup->GetPopupControl()) && m_pEventHover != popup->GetPopupControl()) {
    m_pEventHover = nullptr;
  }
  popup->OnPopupClosed();
  Invalidate();
}

// ---- Notifications and messages ----

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  // Null and duplicate notifiers are rejected.
  if (!notifier || std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) {
    return false;
  }
  m_notifiers.push_back(notifier);
  return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
  auto it = std::find(m_notifiers.begin(), m_notifiers.end(), notifier);
  if (it == m_notifiers.end()) return false;
  m_notifiers.erase(it);
  return true;
}

void CPaintManagerUI::SendNotify(CControlUI* control, const CDuiString& type, WParam wParam,
                                 LParam lParam, bool async) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = control;
  // The virtual-window name is taken from the sender so that a CNotifyPump can route the message.
  msg.sVirtualWnd = control ? control->GetVirtualWnd() : CDuiString();
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg, async);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg, bool async) {
  // A preset timestamp is kept, but the mouse position is always the last one seen.
  if (msg.dwTimestamp == 0) msg.dwTimestamp = Timestamp();
  msg.ptMouse = m_ptLastMouse;
  if (async) {
    // Async messages wait for FlushAsyncNotify, which AfterEvent calls.
    m_asyncNotify.push_back(msg);
    return;
  }
  // A notifier may add or remove notifiers while it runs: walk a copy and skip any that
  // were removed meanwhile.
  std::vector<INotifyUI*> notifiers = m_notifiers;
  for (INotifyUI* notifier : notifiers) {
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) continue;
    notifier->Notify(msg);
  }
}

void CPaintManagerUI::FlushAsyncNotify() {
  while (!m_asyncNotify.empty()) {
    // Messages go out first in, first out, and any queued during the flush are sent in the same
    // loop.
    TNotifyUI msg = m_asyncNotify.front();
    m_asyncNotify.erase(m_asyncNotify.begin());
    SendNotify(msg, false);
  }
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
  if (!filter || std::find(m_filters.begin(), m_filters.end(), filter) != m_filters.end()) return false;
  m_filters.push_back(filter);
  return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
  auto it = std::find(m_filters.begin(), m_filters.end(), filter);
  if (it == m_filters.end()) return false;
  m_filters.erase(it);
  return true;
}

bool CPaintManagerUI::MessageHandler(msg::MessageId message, WParam wParam, LParam lParam,
                                     msg::LResult& result) {
  // Filters run first, and the first one that sets handled decides the result.
  std::vector<IMessageFilterUI*> filters = m_filters;
  for (IMessageFilterUI* filter : filters) {
    if (std::find(m_filters.begin(), m_filters.end(), filter) == m_filters.end()) continue;
    bool handled = false;
    msg::LResult answer = filter->MessageHandler(message, wParam, lParam, handled);
    if (handled) {
      result = answer;
      return true;
    }
  }
  // Only ids at or above the control base belong to control timers; other timers stay with the
  // window.
  if (message == msg::WM_TIMER && wParam >= kFirstControlTimerId) {
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const TimerInfo& t) { return t.internalId == wParam; });
    if (it != m_timers.end()) {
      // A copy is fired because the handler may kill the timer and erase its entry.
      TimerInfo timer = *it;
      FireTimer(timer);
      AfterEvent();
      result = 0;
      return true;
    }
  }
  return false;
}

// ---- Control timers ----

bool CPaintManagerUI::SetTimer(CControlUI* control, unsigned id, unsigned elapseMs) {
  if (!control) return false;
  // Intervals below 1 ms become 1 ms.
  auto interval = std::chrono::milliseconds(std::max(1u, elapseMs));
  auto it = std::find_if(m_timers.begin(), m_timers.end(),
                         [&](const TimerInfo& t) { return t.control == control && t.id == id; });
  // Setting an existing control and id pair re-arms it with the same internal id.
  if (it == m_timers.end()) {
    it = m_timers.insert(m_timers.end(), TimerInfo{control, id, 0, {}, {}});
    // Internal ids count up from the base and wrap after 0x00FFFFFF timers.
    it->internalId = kFirstControlTimerId + (m_nextTimerId++ % 0x00FFFFFF);
  }
  it->interval = interval;
  it->due = Now() + interval;
  // Without a window, only the due time is kept and ProcessTimers drives the timer.
  if (m_hWnd) return msg::SetTimer(m_hWnd, it->internalId, interval);
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, unsigned id) {
  auto it = std::find_if(m_timers.begin(), m_timers.end(),
                         [&](const TimerInfo& t) { return t.control == control && t.id == id; });
  if (it == m_timers.end()) return false;
  if (m_hWnd) msg::KillTimer(m_hWnd, it->internalId);
  m_timers.erase(it);
  return true;
}

// All timers of the control are removed, whatever their ids.
void CPaintManagerUI::KillTimer(CControlUI* control) {
  for (auto it = m_timers.begin(); it != m_timers.end();) {
    if (it->control == control) {
      if (m_hWnd) msg::KillTimer(m_hWnd, it->internalId);
      it = m_timers.erase(it);
    } else {
      ++it;
    }
  }
}

void CPaintManagerUI::RemoveAllTimers() {
  if (m_hWnd) {
    for (const TimerInfo& t : m_timers) msg::KillTimer(m_hWnd, t.internalId);
  }
  m_timers.clear();
}

void CPaintManagerUI::SetClock(std::function<Clock::time_point()> clock) { m_clock = std::move(clock); }

CPaintManagerUI::Clock::time_point CPaintManagerUI::Now() const {
  // A replacement clock lets timers run without the system clock.
  return m_clock ? m_clock() : Clock::now();
}

void CPaintManagerUI::FireTimer(const TimerInfo& timer) {
  TEventUI event;
  event.Type = UIEVENT_TIMER;
  event.pSender = timer.control;
  event.dwTimestamp = Timestamp();
  event.ptMouse = m_ptLastMouse;
  event.wParam = timer.id;
  timer.control->Event(event);
}

void CPaintManagerUI::ProcessTimers() {
  const Clock::time_point now = Now();
  // Due timers are collected first, because handlers may add, kill or re-arm timers.
  std::vector<unsigned> due;
  for (const TimerInfo& t : m_timers) {
    if (t.due <= now) due.push_back(t.internalId);
  }
  for (unsigned internalId : due) {
    // Earlier handlers may have killed or re-armed this timer.
    auto it = std::find_if(m_timers.begin(), m_timers.end(),
                           [&](const TimerInfo& t) { return t.internalId == internalId; });
    if (it == m_timers.end() || it->due > now) continue;
    // For example, with an interval of 100 and due at 1000, now 1050 gives 1100. Now 1350 gives
    // 1100, which is already past, so the next due time becomes 1450.
    it->due += it->interval;
    if (it->due <= now) it->due = now + it->interval;  // late: no burst of catch-up ticks
    TimerInfo timer = *it;
    FireTimer(timer);
  }
  AfterEvent();
}

std::optional<CPaintManagerUI::Clock::time_point> CPaintManagerUI::NextTimerDue() const {
  std::optional<Clock::time_point> next;
  for (const TimerInfo& t : m_timers) {
    // The result is the earliest due time, or empty when no timers exist.
    if (!next || t.due < *next) next = t.due;
  }
  return next;
}

}  // namespace lumvey::ui
