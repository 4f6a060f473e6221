/*
 * Serves the Automation interface as one BusInterface on the object a ProgramBus owns. A D-Bus
 * call is matched by member name against the kMethods table, its signature and string lengths are
 * checked, and Dispatch forwards it to the IAutomationTarget. The target's AutomationReply becomes
 * either a D-Bus error or a reply carrying a value of the table's out type. The same table also
 * produces the introspection XML, so adding a method takes a table row, an Op and a Dispatch case.
 * AutomationService adds the interface to the bus object when it is built and removes it when
 * destroyed.
 */
#include "platform/ipc/automation_service.h"

#include <QDBusError>
#include <array>

#include "platform/ipc/detail/program_bus_impl.h"
#include "platform/ipc/detail/qt_bus.h"

namespace lumvey::ipc {

using detail::ToQString;
using detail::ToStdString;

namespace {

enum class Op { kClick, kSelectItem, kSetSelected, kSetText, kSetValue, kText, kIsVisible, kIsSelected,
                kValue, kScreenshot, kKey, kQuit, kAnswerFileDialog, kRightClick, kControlLookups };

// One table row: `in` is the exact signature that CheckSignature demands, and argNames supplies
// one name per signature character, so a row can take at most two arguments.
struct Method {
  Op op;
  const char* name;
  const char* in;                  // D-Bus signature of the arguments
  std::array<const char*, 2> argNames;
  char out;                        // 0, 's', 'b' or 'i'
};

constexpr std::array<Method, 15> kMethods = {{
    {Op::kClick, "Click", "s", {"control", nullptr}, 0},
    {Op::kSelectItem, "SelectItem", "si", {"control", "index"}, 0},
    {Op::kSetSelected, "SetSelected", "sb", {"control", "on"}, 0},
    {Op::kSetText, "SetText", "ss", {"control", "text"}, 0},
    {Op::kSetValue, "SetValue", "si", {"control", "value"}, 0},
    {Op::kText, "Text", "s", {"control", nullptr}, 's'},
    {Op::kIsVisible, "IsVisible", "s", {"control", nullptr}, 'b'},
    {Op::kIsSelected, "IsSelected", "s", {"control", nullptr}, 'b'},
    {Op::kValue, "Value", "s", {"control", nullptr}, 'i'},
    {Op::kScreenshot, "Screenshot", "s", {"path", nullptr}, 'b'},
    {Op::kKey, "Key", "sb", {"evdev_key_name", "down"}, 0},
    {Op::kQuit, "Quit", "", {nullptr, nullptr}, 0},
    {Op::kAnswerFileDialog, "AnswerFileDialog", "s", {"path", nullptr}, 0},
    {Op::kRightClick, "RightClick", "s", {"control", nullptr}, 0},
    {Op::kControlLookups, "ControlLookups", "", {nullptr, nullptr}, 's'},
}};

// Linear, case-sensitive search over the table; nullptr for an unknown member, which Handle
// answers with UnknownMethod.
const Method* FindMethod(const QString& member) {
  for (const Method& m : kMethods) {
    if (member == QLatin1String(m.name)) return &m;
  }
  return nullptr;
}

// The table rendered as introspection XML: SelectItem ("si", out 0) gives two in-args, control:s
// and index:i, and no result arg, while Quit ("") gives an empty method element.
QString BuildIntrospection() {
  QString xml = QStringLiteral("  <interface name=\"org.lumvey.Automation\">\n");
  for (const Method& m : kMethods) {
    xml += QStringLiteral("    <method name=\"%1\">\n").arg(QLatin1String(m.name));
    for (int i = 0; m.in[i] != 0; ++i) {
      xml += QStringLiteral("      <arg name=\"%1\" type=\"%2\" direction=\"in\"/>\n")
                 .arg(QLatin1String(m.argNames[static_cast<std::size_t>(i)]), QChar::fromLatin1(m.in[i]));
    }
    if (m.out != 0) {
      xml += QStringLiteral("      <arg name=\"result\" type=\"%1\" direction=\"out\"/>\n").arg(QChar::fromLatin1(m.out));
    }
    xml += QStringLiteral("    </method>\n");
  }
  xml += QStringLiteral("  </interface>\n");
  return xml;
}

class AutomationInterface final : public detail::BusInterface {
 public:
  explicit AutomationInterface(IAutomationTarget& target) : m_target(target) {}

  QString Name() const override { return ToQString(kAutomationInterface); }
  QString Introspection() const override { return BuildIntrospection(); }
  bool HasMember(const QString& member) const override { return FindMethod(member) != nullptr; }

  void Handle(const QDBusMessage& call, const QDBusConnection& connection) override {
    const Method* method = FindMethod(call.member());
    if (!method) {
      detail::SendReply(call, connection,
                        call.createErrorReply(QDBusError::UnknownMethod,
                                              QStringLiteral("no method %1 in %2").arg(call.member(), Name())));
      return;
    }
    // The signature check comes before any argument is read, so each args.at(i) below is in range
    // and each 's' position holds a string.
    if (!detail::CheckSignature(call, connection, method->in)) return;
    const QVariantList args = call.arguments();
    std::vector<std::string> texts;  // the string arguments, bounded
    // Only the 's' arguments are collected, in order: for SetText ("ss") texts ends up as
    // {control, text}, and for SelectItem ("si") just {control}.
    for (int i = 0; method->in[i] != 0; ++i) {
      if (method->in[i] != 's') continue;
      std::string text = ToStdString(args.at(i).toString());
      // A single oversized string refuses the whole call before the target sees any of it.
      if (text.size() > kMaxAutomationText) {
        detail::SendError(call, connection, kAutomationError,
                          QStringLiteral("argument %1 is longer than %2 bytes").arg(i + 1).arg(kMaxAutomationText));
        return;
      }
      texts.push_back(std::move(text));
    }
    const AutomationReply reply = Dispatch(*method, args, texts);
    if (!reply.ok) {
      detail::SendError(call, connection, kAutomationError,
                        ToQString(reply.error.empty() ? std::string("refused") : reply.error));
      return;
    }
    QDBusMessage answer = call.createReply();
    // When the reply's variant does not hold the type the table promises, the caller gets an error
    // rather than a reply with no result. Methods with out 0 ignore the value entirely.
    switch (method->out) {
      case 's':
        if (const auto* s = std::get_if<std::string>(&reply.value)) {
          answer << ToQString(*s);
        } else {
          return MissingValue(call, connection, *method);
        }
        break;
      case 'b':
        if (const auto* b = std::get_if<bool>(&reply.value)) {
          answer << *b;
        } else {
          return MissingValue(call, connection, *method);
        }
        break;
      case 'i':
        if (const auto* v = std::get_if<int32_t>(&reply.value)) {
          answer << static_cast<qint32>(*v);
        } else {
          return MissingValue(call, connection, *method);
        }
        break;
      default:
        break;
    }
    detail::SendReply(call, connection, answer);
  }

 private:
  AutomationReply Dispatch(const Method& method, const QVariantList& args, const std::vector<std::string>& texts) {
    // Quit and ControlLookups take no string, so texts is empty; kEmpty stands in and no
    // parameterless case reads it.
    const std::string& first = texts.empty() ? kEmpty : texts[0];
    switch (method.op) {
      case Op::kClick: return m_target.Click(first);
      case Op::kSelectItem: return m_target.SelectItem(first, args.at(1).toInt());
      case Op::kSetSelected: return m_target.SetSelected(first, args.at(1).toBool());
      case Op::kSetText: return m_target.SetText(first, texts.at(1));
      case Op::kSetValue: return m_target.SetValue(first, args.at(1).toInt());
      case Op::kText: return m_target.Text(first);
      case Op::kIsVisible: return m_target.IsVisible(first);
      case Op::kIsSelected: return m_target.IsSelected(first);
      case Op::kValue: return m_target.Value(first);
      case Op::kScreenshot: return m_target.Screenshot(first);
      case Op::kKey: return m_target.Key(first, args.at(1).toBool());
      case Op::kQuit: return m_target.Quit();
      case Op::kAnswerFileDialog: return m_target.AnswerFileDialog(first);
      case Op::kRightClick: return m_target.RightClick(first);
      case Op::kControlLookups: return m_target.ControlLookups();
    }
    // Reached only if op holds a value outside the enum, since every case above returns.
    return AutomationReply{false, "unknown call", {}};
  }

  void MissingValue(const QDBusMessage& call, const QDBusConnection& connection, const Method& method) {
    detail::SendError(call, connection, kAutomationError,
                      QStringLiteral("the program gave no value of type %1 for %2")
                          .arg(QChar::fromLatin1(method.out), QLatin1String(method.name)));
  }

  static inline const std::string kEmpty;
  IAutomationTarget& m_target;
};

}  // namespace

struct AutomationService::Impl {
  ProgramBus& bus;
  AutomationInterface iface;
};

// The interface lives inside the heap-allocated Impl, so its address stays fixed while the bus
// object holds it. Without an object, nothing is added.
AutomationService::AutomationService(ProgramBus& bus, IAutomationTarget& target)
    : m_impl(new Impl{bus, AutomationInterface(target)}) {
  if (bus.Internal().object) bus.Internal().object->Add(&m_impl->iface);
}

// Removing the interface here keeps the bus object from holding a pointer to the interface once
// Impl is freed.
AutomationService::~AutomationService() {
  if (m_impl->bus.Internal().object) m_impl->bus.Internal().object->Remove(&m_impl->iface);
}

}  // namespace lumvey::ipc
