/*
 * Keeps one process-wide, mutex-guarded table that maps case-folded names to numbers and numbers
 * back to names: RegisterWindowMessage returns a name's number or appends the name with the next
 * free one, and RegisteredMessageName reads the stored name at the number's offset.
 */
#include "platform/messages/registered_messages.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/messages/system_messages.h"

namespace lumvey::msg {
namespace {

struct NameTable {
  std::mutex mutex;
  std::vector<std::wstring> names;                     // index = number - 0xC000
  std::unordered_map<std::wstring, MessageId> byName;  // key folded to lower case
};

// Never destroyed: modules may register names from static initialisers and destructors.
NameTable& Table() {
  static auto* table = new NameTable;
  return *table;
}

std::wstring FoldCase(std::wstring_view name) {
  std::wstring folded(name);
  for (wchar_t& c : folded) {
    // Only ASCII letters fold, so names that differ only in the case of other letters get separate
    // numbers.
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return folded;
}

}  // namespace

MessageId RegisterWindowMessage(std::wstring_view name) {
  if (name.empty()) return 0;
  std::wstring key = FoldCase(name);
  NameTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (auto it = table.byName.find(key); it != table.byName.end()) return it->second;
  constexpr std::size_t kCapacity = kLastRegisteredMessage - kFirstRegisteredMessage + 1;
  if (table.names.size() >= kCapacity) return 0;
  // The number is the list size before the append, so names[number - kFirstRegisteredMessage]
  // holds this name; the third new name gets 0xC002.
  auto number = static_cast<MessageId>(kFirstRegisteredMessage + table.names.size());
  table.names.emplace_back(name);
  table.byName.emplace(std::move(key), number);
  return number;
}

std::wstring RegisteredMessageName(MessageId message) {
  if (message < kFirstRegisteredMessage || message > kLastRegisteredMessage) return {};
  NameTable& table = Table();
  std::lock_guard lock(table.mutex);
  std::size_t index = message - kFirstRegisteredMessage;
  return index < table.names.size() ? table.names[index] : std::wstring{};
}

}  // namespace lumvey::msg
