/*
 * Runs the main window. It builds each family's device page together with its selector option and
 * power panel, reacts to device link changes by showing, hiding and selecting pages, routes
 * toolkit notifications to the window, the device selector or the selected page, and dispatches
 * registered and private window messages. Every lookup, selection and broadcast walks m_pages, and
 * the selected page is the one whose option is both selected and connected. OnWindowInit creates
 * the arrival handler and the detection thread, so it must run before device messages can be acted
 * on. Shutdown stops detection, light sync and pages, then removes the tray icon.
 */
#include "app/main_window.h"

#include <algorithm>
#include <cstring>

#include "app/family_pages.h"
#include "app/msg_wnd.h"
#include "app/profile_actions.h"
#include "device_link/attach.h"
#include "device_link/supported_devices.h"
#include "families/device_families.h"
#include "panels/device_option.h"
#include "panels/device_profile.h"
#include "panels/mp_device_power.h"
#include "panels/keyboard/keyboard_page.h"
#include "panels/keyset_control.h"
#include "panels/panel_controls.h"
#include "panels/shoot_control.h"
#include "platform/ipc/program_bus.h"
#include "platform/messages/app_messages.h"
#include "platform/messages/message_loop.h"
#include "platform/messages/system_messages.h"
#include "platform/messages/window_messages.h"
#include "platform/text/utf8.h"
#include "platform/trace/trace.h"
#include "ui/dialog_builder.h"
#include "ui/layouts.h"
#include "ui/menu_wnd.h"
#include "ui/resource_manager.h"
#include "ui/attribute_values.h"
#include "ui/control_lookup.h"
#include "ui/window_host.h"

namespace lumvey::app {

using namespace lumvey::profiles;
namespace {

using msg::MessageId;
using panels::RouteTarget;

// InitWindow copies these into m_titleButtons at the same index; index 8, setbtn, is the button
// that kUpToDateMessage changes.
constexpr const wchar_t* kTitleButtons[9] = {L"closebtn", L"maxbtn",   L"restorebtn", L"minbtn",  L"skinbtn",
                                             L"gamemodebtn", L"cloudbtn", L"smarteyesbtn", L"setbtn"};
// Serves both as the window icon resource and as the id of the tray icon.
constexpr unsigned kTrayIconId = 107;
// OnTrayIcon compares these to the tray message's lParam: a left-button release toggles the window
// and a right-button release opens the menu.
constexpr LParam kTrayLeftUp = 0x202;
constexpr LParam kTrayRightUp = 0x205;

// Every family's selector option has the same layout, option group and power tab layout.
constexpr const wchar_t* kOptionGroup = L"tab_header_device";
constexpr const wchar_t* kPowerTab = L"device_power_switch";

// Used only for trace text. The family of the type picks the wording, and any family other than
// keyboard, mouse and mouse pad gets the generic line.
std::wstring ArrivalTrace(uint16_t type, bool arrived) {
  switch (families::FamilyOf(type)) {
    case families::kTypeKeyboard: return arrived ? L"添加一个键盘设备" : L"删除一个键盘设备";
    case families::kTypeMouse: return arrived ? L"添加一个鼠标设备" : L"删除一个鼠标设备";
    case families::kTypeMousePad: return arrived ? L"添加一个鼠标垫设备" : L"删除一个鼠标垫设备";
    default: return arrived ? L"添加一个设备" : L"删除一个设备";
  }
}

// The 1024-byte block WorkTool gets: 2, 3, 0, 2, the row count, then per row vendor,
// product and type, all 32-bit little-endian; the rest zero.
std::vector<uint8_t> WorkToolBlock() {
  // The size is fixed. The five header words take 20 bytes and each family takes 12 more, so four
  // families fill 20 + 4*12 = 68 bytes and the rest stays zero.
  std::vector<uint8_t> block(1024, 0);
  size_t at = 0;
  auto put = [&](uint32_t v) {
    // Writes v low byte first, so 0x0102 becomes the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) block[at++] = static_cast<uint8_t>(v >> (8 * i));
  };
  for (uint32_t v : {2u, 3u, 0u, 2u, static_cast<uint32_t>(families::Families().size())}) put(v);
  for (const auto& row : families::Families()) {
    put(row.vendorId);
    put(row.productId);
    put(row.deviceType);
  }
  return block;
}

}  // namespace

CMainWnd::CMainWnd() = default;

CMainWnd::~CMainWnd() { Shutdown(); }

// ---------------------------------------------------------------------------------------
// Building

ui::CControlUI* CMainWnd::CreateControl(const ui::CDuiString& tag) {
  // Tags are compared in lower case, so the layout's capitalisation does not matter. Family pages
  // are tried first, so a family page tag takes priority over any later branch with the same name.
  const std::wstring lower = ui::ToLower(tag);
  // A family's page ("OssiranKeyboardDevice", ...), when its family has one yet.
  if (auto* page = CreateFamilyPage(lower.c_str())) return page;
  if (lower == L"lightsetcontrolui") {
    // The lighting panel's subtree, built on this window's paint manager without a callback.
    ui::CDialogBuilder builder;
    // With a null callback, tags inside LightControl.xml are not routed back through
    // CreateControl.
    return builder.Create(L"XML/CustomControlXML/LightControl.xml", L"", nullptr, &m_pm, nullptr);
  }
  if (lower == L"keysetcontrolui") {
    panels::CKeySetControlUI* panel = panels::BuildKeySetControl(&m_pm);
    if (panel != nullptr) {
      // The panel's messages appear in this window's message box, scaled by this window's DPI.
      panel->SetMessageBox([this](const std::wstring& text) { CMsgWnd::Show(GetHWND(), text, MsgButtons::kConfirm, m_pm.GetDPI()); });
    }
    return panel;
  }
  if (lower == L"macrosetcontrolui") return CreateMacroEditor();
  if (lower == ui::ToLower(panels::kShootControlSubtreeTag)) {
    panels::CShootControlUI* panel = panels::BuildShootControl(&m_pm);
    if (panel != nullptr) {
      panels::ShootPanelServices services;
      services.message = [this](const std::wstring& key) { CMsgWnd::Show(GetHWND(), key, MsgButtons::kConfirm, m_pm.GetDPI()); };
      panel->SetServices(std::move(services));
    }
    return panel;
  }
  // CreatePanelControl gets the original tag, not the lower-cased copy.
  if (auto* control = panels::CreatePanelControl(tag)) return control;
  if (lower == L"deviceprofileui") return panels::BuildDeviceProfile(&m_pm);
  // The panels of later families (voice, voice magic, ...) are not built yet: the builder
  // reports the tag as not created.
  return nullptr;
}

void CMainWnd::InitWindow() {
  trace::Write(L"InitWindow");
  auto* res = ui::CResourceManager::GetInstance();
  res->LoadLanguage(L"lan_cn.xml");
  // Chinese is the base language; every other locale reads English over it.
  const char* lang = std::getenv("LANG");
  // Any LANG that does not start with "zh" also loads English, including an unset LANG, "C" or
  // "en_US.UTF-8"; "zh_CN.UTF-8" keeps Chinese only.
  if (lang == nullptr || std::strncmp(lang, "zh", 2) != 0) res->LoadLanguage(L"lan_en.xml");
  // A button the skin lacks is stored as null, which is why m_titleButtons[8] is checked before it
  // is used.
  for (size_t i = 0; i < 9; ++i) m_titleButtons[i] = ui::FindControlAs(m_pm, kTitleButtons[i]);
  SetIcon(kTrayIconId);
  m_tray.CreateTrayIcon(GetHWND(), kTrayIconId, kMainWindowTitle);
}

void CMainWnd::SetBus(ipc::ProgramBus* bus) {
  // The bus is stored before anything else. Passing null detaches it, and main does this before
  // destroying the bus.
  m_bus = bus;
  if (m_bus == nullptr) return;
  // Other programs learn that this one drives the lighting.
  if (m_bus != nullptr) m_bus->Broadcast(msg::AppMessages().lightControlAnnounce, 1, m_lightControl ? 1 : 0);
}

// Runs on the window-init notification, after the layout exists, because BuildPage needs the
// selector and tab layouts from it.
void CMainWnd::OnWindowInit() {
  // The keyboard's and the mouse's pages are built in advance; their options stay hidden.
  for (size_t model : {size_t{0}, size_t{1}}) BuildPage(model);
  UpdateNoDeviceOverlay();
  // The window hides here and comes back through ShowFromOutside on a device arrival, a tray click
  // or a second copy's request.
  ShowWindow(false);
  // Both objects get m_slots and this window's handle. The detector also gets m_stopDetection,
  // which Shutdown sets to end the detector's thread.
  m_arrivals = std::make_unique<link::DeviceArrivals>(m_slots, static_cast<link::IDevicePages&>(*this), GetHWND());
  m_detector = std::make_unique<link::CDeviceDetector>(m_slots, m_stopDetection, GetHWND());
  if (!m_detector->Start()) trace::Write(L"the device watch thread did not start");
  StartLightSyncThread();
  // kScaleTimer fires only once, after 100 ms, because OnTimer kills every timer on its first
  // tick.
  m_pm.SetTimer(m_pm.GetRoot(), kScaleTimer, 100);
}

// A linear search. At most one entry exists per model, because BuildPage returns an existing entry
// before building a new one.
CMainWnd::DevicePage* CMainWnd::FindPage(size_t model) {
  for (auto& p : m_pages) {
    if (p.model == model) return &p;
  }
  return nullptr;
}

panels::CDevicePageUI* CMainWnd::PageOfModel(size_t model) const {
  for (const auto& p : m_pages) {
    if (p.model == model) return p.page;
  }
  return nullptr;
}

// Calling this twice for the same model returns the same entry. It returns nullptr when the model
// is past the family list or has no page factory, when the main layout lacks the selector or a tab
// layout, or when any of the three controls fails to build.
CMainWnd::DevicePage* CMainWnd::BuildPage(size_t model) {
  if (DevicePage* existing = FindPage(model)) return existing;
  if (model >= families::Families().size()) return nullptr;
  const families::FamilyRow& family = families::Families()[model];
  // A family whose page class comes later gets no page (its layout would build nothing).
  if (PageFactoryOf(family.deviceType) == nullptr) return nullptr;
  auto* options = ui::FindControlAs<ui::CContainerUI>(m_pm, L"device_select_layout");
  auto* pages = ui::FindControlAs<ui::CTabLayoutUI>(m_pm, L"device_switch");
  auto* powers = ui::FindControlAs<ui::CTabLayoutUI>(m_pm, kPowerTab);
  if (options == nullptr || pages == nullptr || powers == nullptr) {
    trace::Write(L"XML_MAIN lacks the device selector or its tab layouts");
    return nullptr;
  }
  auto* power = panels::BuildMpDevicePower(&m_pm, this);
  auto* option = panels::BuildDeviceOption(&m_pm, this);
  ui::CDialogBuilder pageBuilder;
  // This window is the builder callback, so nested tags in the family layout go through
  // CreateControl. The dynamic_cast rejects a root that is not a device page.
  auto* page = dynamic_cast<panels::CDevicePageUI*>(pageBuilder.Create(family.pageLayout, L"", this, &m_pm, nullptr));
  if (power == nullptr || option == nullptr || page == nullptr) {
    // A model whose page cannot be built (its family comes later) has no page.
    delete power;
    delete option;
    delete page;
    return nullptr;
  }
  powers->Add(power);
  power->SetFamily(family.deviceType);
  pages->Add(page);
  page->AttachToWindow(GetHWND());
  options->Add(option);
  option->SetGroup(kOptionGroup);
  option->SetDeviceType(family.deviceType, 0);
  // The option stores the tab indexes of its page and power panel, which are known only after the
  // Add calls above.
  option->SetBindTab(L"device_switch", pages->GetItemIndex(page));
  option->SetPowerTab(kPowerTab, powers->GetItemIndex(power));
  option->SetNameKey(family.folder);
  option->SetDevice(&page->Device());
  option->SetMainWindow(GetHWND());
  page->SetPowerPanel(power);
  page->SetOption(option);
  page->SetMessageBox([this](const std::wstring& text) { CMsgWnd::Show(GetHWND(), text, MsgButtons::kConfirm, m_pm.GetDPI()); });
  // The option stays hidden until the device connects; OnLinkChanged and OnReceiverLink show it.
  option->SetVisible(false);
  m_pages.push_back({model, option, power, page});
  // The light sync's device list is refreshed after each new page.
  UpdateLightSyncDevices();
  return &m_pages.back();
}

// ---------------------------------------------------------------------------------------
// Arrival and removal

link::ILinkedDevice* CMainWnd::PageForModel(size_t model) {
  // Builds the page on demand, so a device that arrives for a model without a page gets one here.
  DevicePage* page = BuildPage(model);
  return page != nullptr ? &page->page->Device() : nullptr;
}

void CMainWnd::OnLinkEvent(const link::LinkEvent& event) {
  // A switch between cable and receiver is not traced here; OnLinkChanged handles switches.
  if (event.kind == link::LinkEvent::kSwitched) return;
  trace::Write(ArrivalTrace(event.deviceType, event.kind == link::LinkEvent::kArrived));
  trace::Write(text::FromUtf8(link::FormatLinkEvent(event)));
}

void CMainWnd::OnLinkChanged(size_t model, link::ILinkedDevice&, link::LinkChange change) {
  DevicePage* page = FindPage(model);
  if (page == nullptr) return;
  using link::LinkChange;
  switch (change) {
    case LinkChange::kAttached:
    case LinkChange::kSwitchedToCable:
    case LinkChange::kSwitchedToReceiver:
      page->page->OnDeviceOpened();
      page->option->OnDeviceOpened();
      // The option arms a timer only when link::TimerAfterSwitch gives one for this change, using
      // that timer's id and period.
      if (const auto timer = link::TimerAfterSwitch(change)) page->option->ArmTimer(timer->id, timer->period);
      // A newly attached device always takes the selection. A change of connection type selects
      // the page only when no page is selected.
      if (SelectedPage() == nullptr || change == LinkChange::kAttached) SelectPage(*page);
      if (m_lightSync) m_lightSync->Wake();  // a synchronised device is back
      break;
    case LinkChange::kDetached:
    case LinkChange::kSwitchFailed: {
      // This is read before the option is closed and hidden, because SelectedPage depends on the
      // option's selected and connected state.
      const bool wasSelected = SelectedPage() == page->page;
      page->option->OnDeviceClosed();
      page->page->OnDeviceClosed();
      page->option->SetVisible(false);
      // The closed page is passed as the exception, so the selection moves to another connected
      // page. If no other page is connected, nothing is selected and the overlay shows.
      if (wasSelected) SelectFirstConnected(page);
      break;
    }
    default:
      break;
  }
  // The overlay is re-evaluated after every change, including the kinds that fall to default.
  UpdateNoDeviceOverlay();
}

void CMainWnd::OnEventInterface(size_t model, link::ILinkedDevice&, const link::DeviceSlot& row,
                                const std::wstring& path) {
  const auto* family = families::FindFamily(families::FamilyOf(row.deviceType));
  trace::Write(std::wstring(path.empty() ? L"notification interface left: " : L"notification interface arrived: ") +
               text::FromUtf8(family != nullptr ? family->word : "unknown"));
  if (DevicePage* page = FindPage(model)) {
    // An empty path means the notification interface left. The receiver flag comes from the slot's
    // device type.
    page->page->OnEventInterface(link::IsReceiverType(row.deviceType), path);
  }
}

// ---------------------------------------------------------------------------------------
// Selection

panels::CDevicePageUI* CMainWnd::SelectedPage() const {
  for (const auto& p : m_pages) {
    // Returns nullptr when no option is both selected and connected, even if a disconnected option
    // is still selected.
    if (p.option->IsSelected() && p.option->IsConnected()) return p.page;
  }
  return nullptr;
}

CMainWnd::DevicePage* CMainWnd::FindPageOfOption(const ui::CControlUI* control) {
  for (auto& p : m_pages) {
    // Walks up the parents from the sender, so a notification from a child inside an option finds
    // that option's page.
    for (const ui::CControlUI* c = control; c != nullptr; c = c->GetParent()) {
      if (c == p.option) return &p;
    }
  }
  return nullptr;
}

bool CMainWnd::IsConnected(const DevicePage& page) const { return page.option->IsConnected(); }

bool CMainWnd::AnyConnected() const {
  return std::any_of(m_pages.begin(), m_pages.end(), [this](const DevicePage& p) { return IsConnected(p); });
}

void CMainWnd::SelectPage(DevicePage& page) {
  // Switching the device ends a key capture.
  if (m_hook.Mode() == CDeviceHook::kSingleKey) m_hook.RemoveHooks();
  StopMacroRecording();  // switching device ends a recording
  page.option->SetVisible(true);
  page.option->Select();
  // If the layout lacks either tab layout, that step is skipped and the selection continues.
  if (auto* pages = ui::FindControlAs<ui::CTabLayoutUI>(m_pm, L"device_switch")) pages->SelectItem(page.page);
  if (auto* powers = ui::FindControlAs<ui::CTabLayoutUI>(m_pm, kPowerTab)) {
    // BuildPage always supplies a power panel; a null one would hide the whole power tab.
    if (page.power != nullptr) {
      powers->SetVisible(true);
      powers->SelectItem(page.power);
    } else {
      powers->SetVisible(false);
    }
  }
  // Only the selected page's device is marked active; every other device is marked inactive.
  for (auto& p : m_pages) p.page->Device().SetActive(&p == &page);
  UpdateNoDeviceOverlay();
}

void CMainWnd::SelectFirstConnected(const DevicePage* except) {
  for (auto& p : m_pages) {
    // Picks the first connected page in m_pages order, skipping `except`, and does nothing when no
    // page qualifies.
    if (&p != except && IsConnected(p)) return SelectPage(p);
  }
}

void CMainWnd::SelectNeighbour(int step) {
  std::vector<DevicePage*> visible;
  size_t current = 0;
  for (auto& p : m_pages) {
    if (!IsConnected(p)) continue;
    // current stays 0 when no connected page is selected. With three connected pages and no
    // selection, a step of +1 then picks the second page.
    if (p.page == SelectedPage()) current = visible.size();
    visible.push_back(&p);
  }
  if (visible.empty()) return;
  const long next = static_cast<long>(current) + step;
  // With three connected pages and the second selected, -1 picks the first and +1 picks the third;
  // from the third, +1 does nothing.
  if (next < 0 || next >= static_cast<long>(visible.size())) return;  // the nearest one, no wrap
  SelectPage(*visible[static_cast<size_t>(next)]);
}

void CMainWnd::UpdateNoDeviceOverlay() {
  if (auto* overlay = ui::FindControlAs(m_pm, L"No_device_Link")) overlay->SetVisible(!AnyConnected());
}

void CMainWnd::SetPagesShown(bool shown) {
  // Every page is told whether the window is on screen, at the same moments the window is shown or
  // hidden.
  for (auto& p : m_pages) p.page->SetWindowShown(shown);
}

// ---------------------------------------------------------------------------------------
// Showing, hiding, ending

void CMainWnd::ShowFromOutside() {
  UpdateNoDeviceOverlay();
  SetPagesShown(true);
  ShowWindow(true);
  // SC_RESTORE undoes a minimise once the window is shown.
  SendMessage(msg::WM_SYSCOMMAND, msg::SC_RESTORE, 0);
  m_pm.NeedUpdate();
}

void CMainWnd::HideToTray() {
  ShowWindow(false);
  SetPagesShown(false);
}

void CMainWnd::Exit() { Close(ui::IDOK); }

void CMainWnd::Shutdown() {
  // The destructor and OnDestroy both call Shutdown; this flag makes the second call return at
  // once.
  if (m_shutDown) return;
  m_shutDown = true;
  trace::Write(L"退出测试");
  m_hook.RemoveHooks();
  // Threads end by their stop events; none is ever killed.
  m_stopDetection.Set();
  if (m_detector) {
    // The detector gets at most one second to end. On timeout a trace is written and the detector
    // object is still released.
    if (!m_detector->Stop(std::chrono::milliseconds(1000))) trace::Write(L"所有对象处于非激发状态，超时 0");
    m_detector.reset();
  }
  if (m_lightSync) m_lightSync->Stop();
  // Pages are stopped after detection and light sync.
  for (auto& p : m_pages) p.page->Stop();
  m_tray.DeleteTrayIcon();
}

msg::LResult CMainWnd::OnDestroy(MessageId m, WParam w, LParam l, bool& handled) {
  ShowWindow(false);
  Shutdown();
  // Ends the message loop in main, which then releases the automation service, the bus and the
  // window, in that order.
  msg::PostQuitMessage(0);
  return WindowImplBase::OnDestroy(m, w, l, handled);
}

// The body is empty, so the window object is not freed here; main's unique_ptr owns it.
void CMainWnd::OnFinalMessage(msg::Hwnd) {}

// ---------------------------------------------------------------------------------------
// Notifications

void CMainWnd::Notify(ui::TNotifyUI& msg) {
  const std::wstring name = msg.pSender != nullptr ? msg.pSender->GetName() : L"";
  // Every notification except timer ticks is traced, with its sender's name.
  if (msg.sType != ui::notify::kTimer) trace::Write(msg.sType + L" " + name);
  if (msg.sType == ui::notify::kWindowInit) {
    OnWindowInit();
  } else if (msg.sType == ui::notify::kTimer) {
    OnTimer(static_cast<unsigned>(msg.wParam));
  } else if (msg.sType == ui::notify::kSetFocus && name == L"keyset_keyboard_text_edit") {
    SendMessage(msg::kKeyHookMessage, 1, 0);
  } else if (const auto route = panels::RouteNotification(msg.sType, name)) {
    if (route->target == RouteTarget::kWindow) {
      OnClick(msg, &*route);
    } else if (route->target == RouteTarget::kDeviceSelector) {
      OnDeviceSelectorRoute(msg);
    } else {
      RouteToPage(*route, msg);
    }
  }
  // The title-bar buttons are the base's, except "closebtn", which hides into the tray.
  if (!(msg.sType == ui::notify::kClick && name == L"closebtn")) WindowImplBase::Notify(msg);
}

void CMainWnd::RouteToPage(const panels::Route& route, ui::TNotifyUI& msg) {
  panels::CDevicePageUI* page = SelectedPage();
  if (page == nullptr) return;  // no device selected: nothing to do
  if (route.target == RouteTarget::kDefaults) {
    // Defaults are restored only when the confirm-cancel box returns 1; if the save fails, only a
    // trace is written.
    if (CMsgWnd::Show(GetHWND(), L"message_text_22", MsgButtons::kConfirmCancel, m_pm.GetDPI()) == 1) {
      if (!page->Device().RestoreDefaults().saved) trace::Write(L"the restored defaults could not be saved");
    }
    return;
  }
  if (route.target == RouteTarget::kProfilePanel) {
    // Only clicks run profile buttons; other notifications from the profile panel are dropped.
    if (msg.sType == ui::notify::kClick) RunProfileButton({GetHWND(), m_pm.GetDPI()}, *page, msg.pSender->GetName());
    return;
  }
  if (route.target == RouteTarget::kLightingPanel && msg.pSender != nullptr &&
      msg.pSender->GetName() == L"deng_same_mode") {
    return StartSynchronisedLighting(*page);
  }
  if (route.target == RouteTarget::kAudioCapture) {
    // The R/G/B sliders name their label and tell the audio capture program (when it runs).
    static constexpr const wchar_t* kLabels[] = {L"R_light_label", L"G_light_label", L"B_light_label"};
    static constexpr const wchar_t* kFormats[] = {L"R ", L"G ", L"B "};
    auto* slider = dynamic_cast<ui::CProgressUI*>(msg.pSender);
    // Route indexes 6, 7 and 8 are the R, G and B sliders. Index 7 with a slider value of 128 sets
    // G_light_label to "G 128".
    if (slider == nullptr || route.index < 6 || route.index > 8) return;
    if (auto* label = ui::FindControlAs(m_pm, kLabels[route.index - 6])) {
      label->SetText(kFormats[route.index - 6] + std::to_wstring(slider->GetValue()));
    }
    // The value is posted only when the audio capture program owns its bus name; otherwise only
    // the label changes.
    if (m_bus != nullptr && m_bus->HasOwner(ipc::kAudioRecordBusName)) {
      m_bus->PostTo(ipc::kAudioRecordBusName, msg::AppMessages().audioCapture, route.index, slider->GetValue());
    }
    return;
  }
  // A route the page cannot handle is recorded in m_unhandled and traced.
  if (!page->HandleRoute(route, msg)) {
    m_unhandled.push_back({route.target, msg.pSender != nullptr ? msg.pSender->GetName() : L""});
    trace::Write(std::wstring(L"no ") + text::FromUtf8(panels::RouteTargetName(route.target)) + L" for " +
                 (msg.pSender != nullptr ? msg.pSender->GetName() : L"") + L" yet");
  }
}

void CMainWnd::OnDeviceSelectorRoute(ui::TNotifyUI& msg) {
  const std::wstring& name = msg.pSender->GetName();
  // Previous and next move one step among connected pages, without wrapping.
  if (name == L"device_select_prev") return SelectNeighbour(-1);
  if (name == L"device_select_next") return SelectNeighbour(+1);
  if (name == L"device_select") {
    auto* option = dynamic_cast<ui::COptionUI*>(msg.pSender);
    DevicePage* page = FindPageOfOption(msg.pSender);
    // Pages switch only when the option ends up selected, so a notification that leaves it
    // deselected does nothing.
    if (option != nullptr && option->IsSelected() && page != nullptr && page->page != nullptr) SelectPage(*page);
  }
  if (name == L"synchro_device_select") OnSynchronisationCheck(msg);
}

void CMainWnd::OnClick(ui::TNotifyUI& msg, const panels::Route* route) {
  const std::wstring& name = msg.pSender->GetName();
  if (msg.sType == ui::notify::kClick) {
    if (name == L"closebtn") return HideToTray();
    if (name == L"nodevice_ok_btn") return ShowWindow(false);
    if (name == L"control_light_status") return SetLightControl(!m_lightControl);
    // Clicks not named above are ignored.
    return;  // skin picker, settings, music settings: their windows come with their issues
  }
  if (msg.sType == ui::notify::kItemSelect && name == L"device_profile_combo") {
    // The profile switch runs 400 ms after the combo selection, from a one-shot timer.
    m_pm.SetTimer(m_pm.GetRoot(), kProfileSwitchTimer, 400);
  } else if (msg.sType == ui::notify::kKillFocus && name == L"keyset_keyboard_text_edit") {
    SendMessage(msg::kKeyHookMessage, 0, 0);
  }
}

void CMainWnd::SetLightControl(bool on) {
  // The new state is announced on the bus, shown on the button and applied to every device, in
  // that order.
  m_lightControl = on;
  if (m_bus != nullptr) m_bus->Broadcast(msg::AppMessages().lightControlAnnounce, 1, on ? 1 : 0);
  if (auto* button = ui::FindControlAs(m_pm, L"control_light_status")) button->SetText(on ? L"控制灯光" : L"不控制灯光");
  for (auto& p : m_pages) p.page->Device().SetLightingActive(on);
}

void CMainWnd::OnTimer(unsigned id) {
  // Every timer is one-shot: it is killed before its action runs, and whoever wants another tick
  // must set it again.
  m_pm.KillTimer(m_pm.GetRoot(), id);
  if (id == kScaleTimer) {
    if (!ui::CPaintManagerUI::SetAllDPI(m_pm.GetDPI())) trace::Write(L"MAIN_WND DPI SET ERROR");
    m_pm.NeedUpdate();
    // These posts go out only when the audio capture program owns its bus name.
    if (m_bus != nullptr && m_bus->HasOwner(ipc::kAudioRecordBusName)) {
      const auto& am = msg::AppMessages();
      m_bus->PostTo(ipc::kAudioRecordBusName, am.audioCapture, 0, 0);
      m_bus->PostTo(ipc::kAudioRecordBusName, am.audioCapture, 3, 0);
      m_bus->PostTo(ipc::kAudioRecordBusName, am.audioCapture, 1, 0);
    }
  } else if (id == kTrayMenuTimer) {
    ui::CMenuWnd::CreateMenu(GetHWND(), L"menu.xml", ui::GetWindowHost().GetCursorPos());
  } else if (id == kProfileSwitchTimer) {
    if (panels::CDevicePageUI* page = SelectedPage()) SwitchToChosenProfile({GetHWND(), m_pm.GetDPI()}, *page);
  } else if (id == kGameLightTimer) {
    if (panels::CDevicePageUI* page = SelectedPage()) {
      // The passing effect is over: the device's own settings again.
      static_cast<void>(page->Device().SendSettings());
      page->Device().RefreshPage();
    }
  }
}

// ---------------------------------------------------------------------------------------
// Messages

msg::LResult CMainWnd::HandleCustomMessage(MessageId m, WParam w, LParam l, bool& handled) {
  const auto& am = msg::AppMessages();
  // 1. Activation and hover go to the device objects and on to the following steps.
  if (m == msg::WM_ACTIVATE || m == msg::WM_MOUSEHOVER || m == msg::WM_MOUSELEAVE) {
    // WM_ACTIVATE sets m_active from a non-zero wParam, hover sets it true and leave sets it
    // false. The message then continues down the steps below.
    m_active = m == msg::WM_ACTIVATE ? w != 0 : m == msg::WM_MOUSEHOVER;
    if (m != msg::WM_ACTIVATE) trace::Write(m == msg::WM_MOUSEHOVER ? L"鼠标移入" : L"鼠标移出");
    for (auto& p : m_pages) p.page->Device().SetActive(m_active);
  }
  // 2. The entry point's registered messages.
  if (m == am.softwareId) {
    trace::Write(L"软件标示 " + std::to_wstring(m) + L"，" + std::to_wstring(w) + std::to_wstring(l));
    OnSoftwareId(w, l);
    handled = true;
    return 0;
  }
  // The message is consumed without setting handled.
  if (m == am.relayToSettings) return 0;  // the settings window comes with its issue
  if (m == am.lightControlRequest) {
    OnLightControlRequest(w, l);
    handled = true;
    return 0;
  }
  if (m == am.workToolQuery) {
    OnWorkToolQuery();
    handled = true;
    return 0;
  }
  if (m == msg::WM_DISPLAYCHANGE) {
    trace::Write(L"显示器分辨率发生变化");
    if (!ui::CPaintManagerUI::SetAllDPI(m_pm.GetDPI())) trace::Write(L"MAIN_WND DPI SET ERROR");
    m_pm.NeedUpdate();
  }
  if (m == msg::WM_DPICHANGED) {
    trace::Write(L"界面 DPI 发生变化");
    // The new DPI is the low word of wParam, so 0x00900090 gives 144. The window is recentred only
    // when SetDPI accepts the value.
    if (m_pm.SetDPI(static_cast<int>(w & 0xFFFF))) {
      CenterWindow();
      m_pm.NeedUpdate();
    }
  }
  // 3., 4.
  if (m == msg::WM_DESTROY) return 0;  // the base's OnDestroy runs the shutdown
  // Power messages are handled before the sleep check, so the wake message itself gets through.
  if (m == msg::WM_POWERBROADCAST) {
    OnPowerBroadcast(w);
    return 0;
  }
  // 5. While the machine sleeps nothing else is acted on.
  if (!m_appActive) {
    // Caught up on when the machine wakes (DeviceArrivals::SetAsleep).
    if (m == msg::kDeviceArrivedMessage || m == msg::kDeviceRemovedMessage) trace::Write(L"asleep: device message ignored");
    // While asleep, every message below is dropped, including hook, game, tray and device
    // messages, and handled stays false.
    return 0;
  }
  // 6. The key captured for the key assignment panel goes to the page on screen.
  if (m == am.hookKeySingleKey) {
    // The capture is ignored when no connected page is selected, but the message is still marked
    // handled.
    if (panels::CDevicePageUI* page = SelectedPage()) page->OnKeyCapture(w, l);
    handled = true;
    return 0;
  }
  // 7. Hook messages of a macro recording.
  if (OnMacroHookMessage(m, w, l)) {
    handled = true;
    return 0;
  }
  // Game messages.
  for (MessageId game : am.game) {
    if (m == game) {
      OnGameMessage(w, l);
      handled = true;
      return 0;
    }
  }
  // 7. Private numbers.
  switch (m) {
    case msg::kTrayIconMessage:
      OnTrayIcon(l);
      handled = true;
      return 0;
    case msg::kMenuCommandMessage:
      OnMenuCommand(w);
      handled = true;
      return 0;
    case msg::kDeviceArrivedMessage:
      // A slot index in wParam that is out of range is ignored. A valid arrival also brings the
      // window to the front.
      if (m_arrivals && w < link::DeviceSlots::size()) {
        m_arrivals->OnArrived(w);
        ShowFromOutside();
      }
      handled = true;
      return 0;
    case msg::kDeviceRemovedMessage:
      if (m_arrivals && w < link::DeviceSlots::size()) m_arrivals->OnRemoved(w);
      handled = true;
      return 0;
    case msg::kReceiverLinkMessage:
      OnReceiverLink(w, l);
      // handled stays false for the receiver link message.
      return 0;
    case msg::kKeyHookMessage:
      // 1: key capture starts (keyboard and mouse hooks aimed at this window); 0: it stops.
      if (w == 1) {
        // Both hooks are requested in single-key mode. MouseMessageFor has no message for that
        // mode, so only the keyboard hook is installed.
        m_hook.SetHook(CDeviceHook::kSingleKey, GetHWND(), true, true);
      } else {
        m_hook.RemoveHooks();
      }
      handled = true;
      return 0;
    case msg::kDevicePageJobMessage:
      OnPageJob(w, l);
      handled = true;
      return 0;
    case msg::kDpiNoticeMessage:
      trace::Write(L"界面 DPI 1发生变化");
      return 0;
    case msg::kShowSettingProgressMessage:
      if (auto* progress = ui::FindControlAs(m_pm, L"setting_progress")) progress->SetVisible(true);
      return 0;
    case msg::kUpToDateMessage:
      // Clears the fore image of setbtn, the ninth title button, when the skin has it.
      if (m_titleButtons[8] != nullptr) m_titleButtons[8]->SetForeImage(L"");
      return 0;
    default:
      return 0;
  }
}

void CMainWnd::OnSoftwareId(WParam, LParam) { ShowFromOutside(); }

void CMainWnd::OnLightControlRequest(WParam w, LParam l) {
  if (w != 1) return;  // only wParam 1 is a request
  // Any other lParam keeps the current state but still refreshes the button and every device.
  if (l == 0 || l == 1) m_lightControl = l == 1;
  if (auto* button = ui::FindControlAs(m_pm, L"control_light_status")) {
    button->SetText(m_lightControl ? L"控制灯光" : L"不控制灯光");
  }
  for (auto& p : m_pages) p.page->Device().SetLightingActive(m_lightControl);
}

void CMainWnd::OnWorkToolQuery() {
  if (m_bus == nullptr || !m_bus->HasOwner(ipc::kWorkToolBusName)) return;
  const auto block = WorkToolBlock();
  // Sent with tag 5 and this window's handle, only when the WorkTool bus name has an owner.
  m_bus->CopyDataTo(ipc::kWorkToolBusName, static_cast<int64_t>(GetHWND().Value()), 5, block);
}

void CMainWnd::OnGameMessage(WParam w, LParam l) {
  panels::CDevicePageUI* page = SelectedPage();
  // A wParam above 2 sends nothing, but the restore timer below is armed in any case.
  if (page != nullptr && w <= 2) {
    // A temporary effect: the device's settings with the mode from lParam, sent but not kept.
    static_cast<void>(page->Device().SendPassingLightMode(static_cast<uint8_t>(std::clamp<LParam>(l, 0, 255))));
  }
  // Each game message restarts the 5-second timer. When it fires, OnTimer sends the device's
  // settings again and refreshes the page.
  m_pm.SetTimer(m_pm.GetRoot(), kGameLightTimer, 5000);
}

void CMainWnd::OnPowerBroadcast(WParam w) {
  // On resume, lighting returns to the user's choice and arrivals held during sleep are replayed.
  // On suspend, lighting is turned off on every device.
  if (w == msg::PBT_APMRESUMEAUTOMATIC) {
    m_appActive = true;
    for (auto& p : m_pages) p.page->Device().SetLightingActive(m_lightControl);
    // Devices plugged in or pulled out during sleep were announced into it: catch up.
    if (m_arrivals) m_arrivals->SetAsleep(false);
  } else if (w == msg::PBT_APMSUSPEND) {
    trace::Write(L"asleep: device messages wait for the wake");
    m_appActive = false;
    if (m_arrivals) m_arrivals->SetAsleep(true);
    for (auto& p : m_pages) p.page->Device().SetLightingActive(false);
  }
}

void CMainWnd::OnReceiverLink(WParam optionIndex, LParam linkUp) {
  DevicePage* target = nullptr;
  for (auto& p : m_pages) {
    // If several options have the same row index, the last one wins.
    if (p.option->GetRowIndex() == static_cast<int>(optionIndex)) target = &p;
  }
  if (target == nullptr) return;
  if (linkUp == 0) {
    const bool wasSelected = SelectedPage() == target->page && IsConnected(*target);
    target->option->SetVisible(false);
    if (wasSelected) {
      // Any key capture ends before the selection moves to another page.
      SendMessage(msg::kKeyHookMessage, 0, 0);
      SelectFirstConnected(target);
    }
    trace::Write(L"2.4gcesvdfherhue 1");
  } else {
    const bool none = !AnyConnected();
    target->option->SetVisible(true);
    // A reconnecting receiver takes the selection only when no device was connected before it.
    if (none) SelectPage(*target);
  }
  UpdateNoDeviceOverlay();
}

void CMainWnd::OnPageJob(WParam job, LParam pagePointer) {
  for (auto& p : m_pages) {
    // lParam must equal the pointer of a page in m_pages; a job for any other value is ignored.
    if (reinterpret_cast<LParam>(p.page) == pagePointer) return p.page->RunJob(static_cast<panels::PageJob>(job));
  }
}

void CMainWnd::OnTrayIcon(LParam mouseMessage) {
  if (mouseMessage == kTrayLeftUp) {
    if (IsWindowVisible()) {
      HideToTray();
    } else {
      ShowFromOutside();
    }
  } else if (mouseMessage == kTrayRightUp) {
    m_pm.SetTimer(m_pm.GetRoot(), kTrayMenuTimer, 10);
  }
}

void CMainWnd::OnMenuCommand(WParam record) {
  // wParam carries a MenuCmd record. Its name is copied before DeletePtr frees the record, and a
  // null record is ignored.
  auto* cmd = reinterpret_cast<ui::MenuCmd*>(record);
  if (cmd == nullptr) return;
  const std::wstring name = cmd->szName;
  ui::CPaintManagerUI::DeletePtr(cmd);
  if (name == L"exit") Exit();
  else OnMacroMenuCommand(name);
  // "setwnd_menu" and "about_menu": the settings and About windows come with their issue.
}

}  // namespace lumvey::app
