// Enumeration of a hidraw tree built by the simulator's endpoints, and the path tokens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/hid/hid_interface.h"
#include "platform/text/utf8.h"
#include "sim/hidraw_endpoint.h"
#include "tests/platform/hid/hid_test_support.h"

namespace {

using lumvey::hidtest::TempHidTree;
using lumvey::sim::HidrawEndpoint;
using lumvey::sim::HidrawInterfaceSpec;

// Plugs one simulated hidraw interface under root; mi -1 makes a node that is not a USB interface,
// and the tests treat a null result as a failed plug.
std::unique_ptr<HidrawEndpoint> Plug(const std::string& root, uint16_t vid, uint16_t pid, int mi,
                                     const std::vector<uint8_t>& descriptor, int port = 1) {
  HidrawInterfaceSpec spec;
  spec.vendorId = vid;
  spec.productId = pid;
  spec.interfaceNumber = mi;
  spec.reportDescriptor = descriptor;
  spec.name = "test device";
  spec.usbPort = port;
  return HidrawEndpoint::Create(root, spec, nullptr);
}

// Drains the cursor until NextPath returns null, so it yields whatever is left of the list from
// the current position.
std::vector<std::wstring> ListPaths(CHidInterface& hid) {
  std::vector<std::wstring> paths;
  while (const wchar_t* p = hid.NextPath()) paths.push_back(p);
  return paths;
}

// An enumerated path is the device node followed by its "#vid_..." tokens.
std::wstring Expected(const HidrawEndpoint& e, const std::wstring& tokens) {
  return lumvey::text::FromUtf8(e.Devnode()) + tokens;
}

// With no hidraw directory, enumeration still succeeds and reports an empty bus; after
// FreePathList the cursor keeps returning null.
TEST(HidEnumerate, EmptyTreeGivesAnEmptyList) {
  TempHidTree tree;
  CHidInterface hid;
  ASSERT_EQ(hid.Enumerate(), 1);  // no sys/class/hidraw at all
  EXPECT_EQ(hid.PathCount(), 0);
  EXPECT_EQ(hid.NextPath(), nullptr);
  hid.FreePathList();
  EXPECT_EQ(hid.NextPath(), nullptr);
}

// A mistyped LUMVEY_HID_ROOT must not look like a bus without devices.
TEST(HidEnumerate, ARootThatDoesNotExistIsAFailureNotAnEmptyBus) {
  // Pointing the tree root at a missing folder makes Enumerate return 0, unlike the empty tree,
  // which returns 1.
  TempHidTree tree;
  lumvey::hid::SetHidTreeRoot(tree.root() + "/missing");
  CHidInterface hid;
  EXPECT_EQ(hid.Enumerate(), 0);
  EXPECT_EQ(hid.PathCount(), 0);
}

// Eleven single-collection mice take nodes 0 to 10, so the list must hold more than eight entries
// and must be ordered by node number as a number.
TEST(HidEnumerate, ListGrowsPastEightInNodeOrder) {
  TempHidTree tree;
  std::vector<std::unique_ptr<HidrawEndpoint>> endpoints;
  for (int i = 0; i < 11; ++i) {
    endpoints.push_back(Plug(tree.root(), 0x320F, uint16_t(0x1000 + i), i % 3, lumvey::hidtest::kWheelMouse, i));
    ASSERT_TRUE(endpoints.back());
    EXPECT_EQ(endpoints.back()->Number(), i);
  }
  // Node 11 has three collections, node 12 is not a USB interface.
  endpoints.push_back(Plug(tree.root(), 0x320F, 0x50F6, 1, lumvey::hidtest::kVendorMulti, 20));
  endpoints.push_back(Plug(tree.root(), 0x1234, 0xABCD, -1, lumvey::hidtest::kBootKeyboard, 21));

  CHidInterface hid;
  ASSERT_EQ(hid.Enumerate(), 1);
  ASSERT_EQ(hid.PathCount(), 11 + 3 + 1);
  std::vector<std::wstring> expected;
  for (int i = 0; i < 11; ++i) {
    wchar_t tokens[64];
    // Hex is lower case, with a four-digit pid and a two-digit mi: for i = 10 this gives
    // "#vid_320f&pid_100a&mi_01", because 10 % 3 is 1.
    std::swprintf(tokens, 64, L"#vid_320f&pid_%04x&mi_%02x", 0x1000 + i, i % 3);
    expected.push_back(Expected(*endpoints[size_t(i)], tokens));
  }
  for (int c = 1; c <= 3; ++c) {
    expected.push_back(Expected(*endpoints[11], L"#vid_320f&pid_50f6&mi_01&col0" + std::to_wstring(c)));
  }
  expected.push_back(Expected(*endpoints[12], L"#vid_1234&pid_abcd"));
  EXPECT_EQ(ListPaths(hid), expected);  // hidraw10 comes after hidraw9, not after hidraw1

  // A second pass gives the same list again; a vanished node is gone from it.
  endpoints[3]->Remove();
  // The first eleven entries map one to one onto nodes 0 to 10, so removing node 3 drops exactly
  // entry 3.
  ASSERT_EQ(hid.Enumerate(), 1);
  expected.erase(expected.begin() + 3);
  EXPECT_EQ(ListPaths(hid), expected);
}

// A descriptor whose collection is never closed only drops its own node; enumeration still
// succeeds and lists the good one.
TEST(HidEnumerate, NodeWithRefusedDescriptorIsSkipped) {
  TempHidTree tree;
  auto bad = Plug(tree.root(), 0x1111, 0x2222, 0, {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01});  // never closed
  auto good = Plug(tree.root(), 0x1111, 0x3333, 0, lumvey::hidtest::kWheelMouse);
  ASSERT_TRUE(bad && good);
  CHidInterface hid;
  ASSERT_EQ(hid.Enumerate(), 1);
  EXPECT_EQ(ListPaths(hid), std::vector<std::wstring>{Expected(*good, L"#vid_1111&pid_3333&mi_00")});
}

// Hex tokens are parsed without regard to case, and a missing token reads as 0, as the empty path
// shows.
TEST(HidPath, TokensAreReadWithoutRegardToCase) {
  const struct {
    const wchar_t* path;
    uint16_t vid, pid, mi, col;
  } cases[] = {
      {L"/dev/hidraw3#vid_320f&pid_50f6&mi_01&col04", 0x320F, 0x50F6, 1, 4},
      {L"/dev/hidraw3#VID_320F&PID_50F6&MI_01&COL02", 0x320F, 0x50F6, 1, 2},
      {L"/dev/hidraw3#vid_320f&pid_1000&mi_02", 0x320F, 0x1000, 2, 0},
      {L"/dev/hidraw3#vid_0c76&pid_1630", 0x0C76, 0x1630, 0, 0},
      {L"/tmp/a&col09/dev/hidraw3#vid_0001&pid_0002", 1, 2, 0, 0},  // tokens only after '#'
      {L"", 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathVid(c.path), c.vid) << c.path;
    EXPECT_EQ(PathPid(c.path), c.pid) << c.path;
    EXPECT_EQ(PathMi(c.path), c.mi) << c.path;
    EXPECT_EQ(PathCol(c.path), c.col) << c.path;
  }
}

// The third collection of the multi-collection node is opened by its "col03" token and reports
// that collection's usage and a 64-byte input report buffer; Close empties the input data.
TEST(HidOpen, OpensByPathAndRefusesWrongPaths) {
  TempHidTree tree;
  auto multi = Plug(tree.root(), 0x320F, 0x50F6, 1, lumvey::hidtest::kVendorMulti);
  auto single = Plug(tree.root(), 0x320F, 0x2000, 0, lumvey::hidtest::kWheelMouse, 2);
  ASSERT_TRUE(multi && single);
  const std::wstring node = lumvey::text::FromUtf8(multi->Devnode());

  CHidInterface hid;
  ASSERT_EQ(hid.Open((node + L"#vid_320f&pid_50f6&mi_01&COL03").c_str(), true, true, true, false), 1);
  EXPECT_TRUE(hid.IsOpen());
  EXPECT_EQ(hid.Caps().UsagePage, 0xFF1C);
  EXPECT_EQ(hid.Caps().Usage, 0x92);
  EXPECT_EQ(hid.Attributes().VendorID, 0x320F);
  EXPECT_EQ(hid.Attributes().ProductID, 0x50F6);
  EXPECT_EQ(hid.Mi(), 1);
  EXPECT_EQ(hid.Col(), 3);
  EXPECT_EQ(hid.InputReportBuffer().size(), 64u);
  EXPECT_EQ(hid.Reopen(), 1);
  hid.Close();
  EXPECT_FALSE(hid.IsOpen());
  EXPECT_TRUE(hid.InputData().empty());

  const std::wstring singleNode = lumvey::text::FromUtf8(single->Devnode());
  // A node with a single collection opens from a path with no col token, and Col() then reads 0.
  EXPECT_EQ(hid.Open((singleNode + L"#vid_320f&pid_2000&mi_00").c_str(), true, false, true, false), 1);
  EXPECT_EQ(hid.Col(), 0);
  EXPECT_EQ(hid.Caps().Usage, 0x02);

  // Each of these must make Open return 0: a collection that is missing or not named, a pid that
  // does not match the node, a path that is too long, or a node that does not exist.
  const std::wstring refused[] = {
      node + L"#vid_320f&pid_50f6&mi_01",        // several collections, none named
      node + L"#vid_320f&pid_50f6&mi_01&col04",  // no fourth collection
      node + L"#vid_320f&pid_9999&mi_01&col01",  // another device holds this node now
      node + L"#vid_320f&pid_50f6&mi_01&col01" + std::wstring(260, L'x'),  // longer than 259
      lumvey::text::FromUtf8(tree.root()) + L"/dev/hidraw77#vid_320f&pid_50f6",
  };
  for (const std::wstring& path : refused) {
    EXPECT_EQ(hid.Open(path.c_str(), true, true, true, false), 0) << lumvey::text::ToUtf8(path);
    EXPECT_FALSE(hid.IsOpen());  // Open on an open object closed it first
  }
  // PathPresent follows the node itself, so it turns false as soon as the simulated node is
  // removed.
  EXPECT_TRUE(CHidInterface::PathPresent((node + L"#vid_320f&pid_50f6&mi_01&col01").c_str()));
  multi->Remove();
  EXPECT_FALSE(CHidInterface::PathPresent((node + L"#vid_320f&pid_50f6&mi_01&col01").c_str()));
}

}  // namespace
