// Registered message names: one number per name for the whole process, from any thread.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages/app_messages.h"
#include "platform/messages/registered_messages.h"
#include "platform/messages/system_messages.h"

namespace lumvey::msg {
namespace {

// Registration maps a name to one number, ignoring case, and the number maps back to the spelling
// first registered.
TEST(MessagesRegistered, SameNameSameNumberAndBackToTheName) {
  MessageId first = RegisterWindowMessage(L"Test_Registered_Alpha");
  MessageId second = RegisterWindowMessage(L"Test_Registered_Beta");
  // Registered numbers come from the range kFirstRegisteredMessage to kLastRegisteredMessage, both
  // ends included.
  EXPECT_GE(first, kFirstRegisteredMessage);
  EXPECT_LE(first, kLastRegisteredMessage);
  EXPECT_NE(first, second);
  EXPECT_EQ(RegisterWindowMessage(L"Test_Registered_Alpha"), first);
  EXPECT_EQ(RegisterWindowMessage(L"TEST_REGISTERED_alpha"), first);  // case does not matter
  // The name given back is the first spelling, not the upper-case one looked up after it.
  EXPECT_EQ(RegisteredMessageName(first), L"Test_Registered_Alpha");

  // An empty name gets 0, and a number outside the range, or inside it but never handed out, gives
  // an empty name.
  EXPECT_EQ(RegisterWindowMessage(L""), 0u);
  EXPECT_EQ(RegisteredMessageName(WM_USER + 1), L"");
  EXPECT_EQ(RegisteredMessageName(kLastRegisteredMessage), L"");  // never handed out
}

TEST(MessagesRegistered, ConcurrentRegistrationAgrees) {
  constexpr int kThreads = 8;
  constexpr int kNames = 300;
  // Thread t writes only row seen[t], so the rows need no lock.
  std::vector<std::vector<MessageId>> seen(kThreads, std::vector<MessageId>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Every thread walks the names from a different starting point.
      for (int k = 0; k < kNames; ++k) {
        // Adding t * 37 modulo 300 still visits each index once per thread: thread 1 starts at
        // name 37 and thread 2 at 74, so the threads start on different names.
        int i = (k + t * 37) % kNames;
        seen[t][i] = RegisterWindowMessage(L"Test_Concurrent_" + std::to_wstring(i));
      }
    });
  }
  for (auto& t : threads) t.join();

  std::set<MessageId> distinct;
  for (int i = 0; i < kNames; ++i) {
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]) << "name " << i;
    EXPECT_NE(seen[0][i], 0u);
    distinct.insert(seen[0][i]);
  }
  // 300 names must give 300 distinct numbers, none of them 0.
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kNames));
}

TEST(MessagesRegistered, AppMessagesAreDistinctAndMatchTheirNames) {
  const AppMessageNumbers& n = AppMessages();
  // AppMessages hands back the same object on each call.
  EXPECT_EQ(&AppMessages(), &n);
  EXPECT_EQ(n.softwareId, RegisterWindowMessage(L"LumveyQT512"));
  EXPECT_EQ(RegisteredMessageName(n.audioCapture), kAudioCaptureMessageName);
  EXPECT_EQ(n.game[3], RegisterWindowMessage(L"Game_Death"));

  const std::vector<MessageId> all = {
      n.softwareId,          n.relayToSettings,       n.lightControlAnnounce,
      n.lightControlRequest, n.workToolQuery,         n.audioCapture,
      n.hookKeySingleKey,    n.hookKeyHitKey,         n.hookKeyKbMacro,
      n.hookKeyMsMacro,      n.hookKeyKbMacroSingle,  n.hookKeyKbMacroPrevious,
      n.hookKeyKbMacroLater, n.hookMouSingleKey,      n.hookMouHitKey,
      n.hookMouKbMacro,      n.hookMouMsMacro,        n.hookKeyMsMacroSingle,
      n.hookKeyMsMacroPrevious, n.hookKeyMsMacroLater, n.mouseRButtonDown,
      n.mouseLButtonUp,      n.mouseLButtonDown,      n.mouseRButtonUp,
      n.mouseMove,           n.game[0],               n.game[1],
      n.game[2],             n.game[3]};
  // The set drops duplicates, so its size matches the 29 entries only if every number differs.
  std::set<MessageId> distinct(all.begin(), all.end());
  EXPECT_EQ(distinct.size(), all.size());
  for (MessageId id : all) {
    EXPECT_GE(id, kFirstRegisteredMessage);
    EXPECT_LE(id, kLastRegisteredMessage);
  }
  // Every name the main window admits from other programs is one of them.
  for (std::wstring_view name : kCrossProcessMessageNames) {
    // The failure note streams the name's length, not the wide string itself.
    EXPECT_TRUE(distinct.count(RegisterWindowMessage(name))) << std::wstring(name).size();
  }
}

}  // namespace
}  // namespace lumvey::msg
