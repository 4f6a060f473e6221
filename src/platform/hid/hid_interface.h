#pragma once
// One HID interface (one top-level collection of a hidraw device), seen the way the rest
// of the program expects: a path that carries vid_/pid_/&mi_/&col tokens, capabilities
// from the report descriptor, and report reads and writes bounded by a time-out that
// another thread can abort.
//
// Paths look like "/dev/hidraw3#vid_320f&pid_50f6&mi_01&col04". The part before '#' is the
// devnode; "&col" is present only when the descriptor has several top-level collections.
// When the devnode is a SOCK_SEQPACKET Unix socket (the device simulator), the interface
// connects to it instead of opening it; see docs/architecture.md for the framing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/report_descriptor.h"

namespace lumvey::hid {
enum class WaitResult;
}

// Wait forever.
inline constexpr uint32_t kHidInfinite = 0xFFFFFFFFu;
// kHidStatusSuccess (status of a data-table entry that was read successfully), the other
// status codes and HidReportType come with the descriptor parser.

struct HidAttributes {
  uint16_t VendorID = 0;
  uint16_t ProductID = 0;
  uint16_t VersionNumber = 0;
};

// One entry of a data table: a button capability (usages currently on) or one value usage.
struct HidData {
  bool IsButtonData = false;
  uint8_t Reserved = 0;
  uint16_t UsagePage = 0;
  uint32_t Status = kHidStatusSuccess;
  uint32_t ReportID = 0;
  bool IsDataSet = false;
  struct {
    uint32_t UsageMin = 0;
    uint32_t UsageMax = 0;
    uint32_t MaxUsageLength = 0;
    std::vector<uint16_t> Usages;  // MaxUsageLength entries, usages on packed to the front
  } ButtonData;
  struct {
    uint16_t Usage = 0;
    uint16_t Reserved = 0;
    uint32_t Value = 0;
    int32_t ScaledValue = 0;
  } ValueData;
};

// Why the last Open, Reopen, read or write of an interface object failed, as the user
// should hear it. Success does not clear it, except that a successful Open or Reopen does.
enum class HidErrorKind {
  kNone,
  kNotPresent,         // the devnode or its sysfs entry does not exist (unplugged)
  kNoPermission,       // the devnode exists but may not be opened by this user
  kBusy,               // another opener holds the node exclusively
  kBadPath,            // the path cannot name a hidraw interface (form, length, collection)
  kDeviceChanged,      // the node now belongs to another device (vid/pid differ)
  kDescriptorRefused,  // the report descriptor does not parse
  kNotOpen,            // a read or write on a closed interface, or one opened without that access
  kTimedOut,
  kAborted,            // Close, Reopen or Abort released the wait
  kGone,               // the device went away while open
  kIoFailed,           // any other system error
};

struct HidError {
  HidErrorKind kind = HidErrorKind::kNone;
  std::wstring text;  // empty for kNone
};

const char* HidErrorKindName(HidErrorKind kind);

// Threads: the reports (ReadReport, WriteReport, the feature calls, Abort) may run on
// several threads at once and while another thread opens, reopens or closes the interface.
// The accessors below return copies taken under a lock, never references into what Reopen
// rebuilds. The path list (Enumerate, NextPath, FreePathList) belongs to one thread.
class CHidInterface {
 public:
  CHidInterface();
  ~CHidInterface();
  CHidInterface(const CHidInterface&) = delete;
  CHidInterface& operator=(const CHidInterface&) = delete;

  // Path list of every HID interface present (one per top-level collection). 1 on success,
  // 0 when the interfaces cannot be listed.
  [[nodiscard]] int Enumerate();
  const wchar_t* NextPath();
  void FreePathList();
  int PathCount() const { return m_pathCount; }

  // 1 when the interface is open afterwards, 0 otherwise.
  [[nodiscard]] int Open(const wchar_t* path, bool read, bool write, bool overlapped, bool exclusive);
  [[nodiscard]] int Reopen();
  void Close();
  bool IsOpen() const;

  // 1 when a report was read / written, 0 otherwise (time-out, abort, failure).
  [[nodiscard]] int ReadReport(uint8_t* buffer, uint32_t count, uint32_t* transferred, uint32_t timeoutMs);
  [[nodiscard]] int WriteReport(const uint8_t* buffer, uint32_t count, uint32_t* transferred, uint32_t timeoutMs);

  // Feature and output reports through the control channel (byte 0 is the report id).
  [[nodiscard]] bool SetFeature(const uint8_t* buffer, uint32_t count);
  [[nodiscard]] bool GetFeature(uint8_t* buffer, uint32_t count);
  [[nodiscard]] bool SetOutputReport(const uint8_t* buffer, uint32_t count);

  // Decodes one report into a data table. Entries whose report id is not buffer[0] are untouched.
  [[nodiscard]] static bool UnpackReport(const uint8_t* report, uint32_t length, HidReportType type,
                                         HidData* table, uint32_t entries, const HidReportDescriptor* descriptor);

  // Releases a read or write that waits in another thread (one waiter per call).
  void Abort();

  // What the open interface knows about itself (zeros and empty lists when closed).
  HidCaps Caps() const;
  HidAttributes Attributes() const;
  // Stays valid for its holder even when the interface is reopened or closed meanwhile.
  std::shared_ptr<const HidReportDescriptor> Descriptor() const;
  std::wstring Path() const;
  int Mi() const;
  int Col() const;

  // Data tables to decode reports into (UnpackReport), one entry per button cap and per
  // value usage, and a zeroed buffer of the input report's length.
  std::vector<HidData> InputData() const;
  std::vector<uint8_t> InputReportBuffer() const;
  std::vector<HidButtonCaps> InputButtonCaps() const;
  std::vector<HidValueCaps> InputValueCaps() const;
  std::vector<HidData> OutputData() const;
  std::vector<HidData> FeatureData() const;

  // The reason of the last failure (a copy; safe from any thread).
  HidError LastError() const;

  // True while the interface's devnode exists (the removal probe: opens nothing).
  static bool PathPresent(const wchar_t* path);

 private:
  struct Impl;
  // What Open and Reopen learn about an interface; replaced whole, read through copies.
  struct OpenState;
  // Under Impl::lifecycle.
  int ReopenLocked();
  void CloseLocked();
  void SetError(HidErrorKind kind, std::wstring text) const;
  void SetWaitError(lumvey::hid::WaitResult waited, uint32_t timeoutMs, const wchar_t* what) const;

  std::unique_ptr<Impl> m_impl;

  std::vector<std::wstring> m_paths;  // grows 8, 16, 32, ...
  int m_pathCount = 0;
  uint32_t m_pathCursor = 0;
  bool m_pathListPresent = false;
};

uint16_t PathVid(const wchar_t* path);
uint16_t PathPid(const wchar_t* path);
uint16_t PathMi(const wchar_t* path);
uint16_t PathCol(const wchar_t* path);
