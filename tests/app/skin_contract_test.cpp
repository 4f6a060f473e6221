// The skin is the contract between the code and the layouts. The program records every
// control name its code asks for (ui/control_lookup.h); this test runs lumvey offscreen
// against the simulated keyboard, goes through every tab and panel of the keyboard's page
// as a user would, and then reads that record: each name the code asked for must exist in
// the skin, with the class the code wants.
#include <sstream>

#include "tests/app/program_fixture.h"

namespace lumvey::test {
namespace {

struct Lookup {
  std::string name, type;
  unsigned long asked = 0, missing = 0, wrongType = 0;
  bool optional = false;
};

// The lines of ControlLookups: name, class, asked, missing, wrong class, optional|required.
std::vector<Lookup> ParseLookups(const std::string& text) {
  std::vector<Lookup> out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    Lookup l;
    std::string asked, missing, wrong, kind;
    if (!std::getline(fields, l.name, '\t') || !std::getline(fields, l.type, '\t') ||
        !std::getline(fields, asked, '\t') || !std::getline(fields, missing, '\t') ||
        !std::getline(fields, wrong, '\t') || !std::getline(fields, kind)) {
      ADD_FAILURE() << "not a lookup line: " << line;
      continue;
    }
    l.asked = std::stoul(asked);
    l.missing = std::stoul(missing);
    l.wrongType = std::stoul(wrong);
    l.optional = kind == "optional";
    out.push_back(l);
  }
  return out;
}

class SkinContractTest : public ProgramFixture {
 protected:
  // A control that has just come into view is laid out at the next paint: each call is
  // retried until the control can be reached, as a user waits for it.
  void Do(const std::string& method, const std::vector<ipc::BusValue>& args) {
    ipc::BusReply r;
    EXPECT_TRUE(WaitUntil([&] { return (r = Call(method, args)).ok; }))
        << method << " " << std::get<std::string>(args[0]) << ": " << r.errorMessage;
  }
  void Click(const std::string& control) { Do("Click", {control}); }
  void Shows(const std::string& control) { EXPECT_TRUE(WaitUntil([&] { return Visible(control); })) << control; }

  // Selects every item of a combo box in turn (a mode or a function shows its own panel).
  int SelectEveryItem(const std::string& combo) {
    Shows(combo);
    int index = 0;
    for (;; ++index) {
      ipc::BusReply r;
      WaitUntil([&] {
        r = Call("SelectItem", {combo, int32_t{index}});
        return r.ok || r.errorMessage.find("has no item") != std::string::npos;
      });
      if (!r.ok) break;
    }
    return index;
  }

  // Clicks `button`, which opens a message box, and answers it with `answer`.
  void ClickAndAnswer(const std::string& button, const std::string& answer) {
    // The click returns only once the modal box is closed: do not wait for its answer.
    client_->CallProgram(ipc::kProgramBusName, ipc::kAutomationInterface, "Click", {button},
                         std::chrono::milliseconds(100));
    ASSERT_TRUE(WaitUntil([&] { return Visible("MessageText"); })) << button << " showed no message box";
    Click(answer);
    ASSERT_TRUE(WaitUntil([&] { return !Visible("MessageText"); }));
  }

  std::vector<Lookup> Lookups() {
    const ipc::BusReply r = Call("ControlLookups", {});
    EXPECT_TRUE(r.ok) << r.errorMessage;
    if (!r.ok || r.values.empty()) return {};
    return ParseLookups(std::get<std::string>(r.values[0]));
  }
};

TEST_F(SkinContractTest, EveryControlTheCodeAsksForExistsWithItsClass) {
  ASSERT_TRUE(bus_->Plug("keyboard"));
  StartProgram();
  Shows("device_select");
  ASSERT_TRUE(WaitUntil([&] { return bus_->Keyboard().CommandCount(0x05) > 0; }));

  // Lighting: every mode (each has its own layout of the panel), the sliders, the colours.
  Click("deng_Op_tab");
  EXPECT_GT(SelectEveryItem("light_combo_modeSelect"), 20);
  Do("SelectItem", {std::string("light_combo_modeSelect"), int32_t{5}});
  Do("SetValue", {std::string("deng_light_slider"), int32_t{2}});
  Do("SetValue", {std::string("deng_speed_slider"), int32_t{3}});
  Do("SelectItem", {std::string("light_combo_modeSelect"), int32_t{6}});
  Do("SetText", {std::string("deng_edit_R"), std::string("12")});
  Click("color_option_5");
  Do("SetSelected", {std::string("deng_7color_check"), true});
  Do("SetSelected", {std::string("deng_7color_check"), false});

  // Keys: a key of the picture opens in the panel; every function shows its page.
  Click("key_Op_tab");
  Click("key_64");
  EXPECT_GT(SelectEveryItem("keyset_function_combo"), 2);

  // Macros: a new macro, a recording started and stopped.
  Click("macro_Op_tab");
  Click("macro_btn_name_add");
  Click("macro_btn_starredio");
  Shows("macro_btn_stopredio");
  Click("macro_btn_stopredio");
  Shows("macro_btn_starredio");

  // System: the switches, the repeat rate and delay, the polling rate, the reset.
  Click("system_Op_tab");
  for (const char* option : {"winlockflag_option", "wflag_option", "6flag_option"}) {
    Do("SetSelected", {std::string(option), true});
  }
  Do("SetValue", {std::string("repeat_rate_slider"), int32_t{3}});
  Click("repeat_delay_check_2");
  Click("polling_rate_option_1");
  Click("reset_repeat_btn");

  // The profile bar's menu, a new profile, and the question before a reset (a message box).
  Click("profile_fun_spread_btn");
  Shows("device_add_btn");
  Click("device_add_btn");
  Shows("device_reset_btn");
  ClickAndAnswer("device_reset_btn", "cancel_btn");

  // Back to the first tab: the page returns to where it began.
  Click("deng_Op_tab");
  Shows("light_combo_modeSelect");

  const std::vector<Lookup> lookups = Lookups();
  // The record is the program's own: the walk above made the code ask for the panels' parts.
  auto asked = [&](const std::string& name) {
    for (const Lookup& l : lookups) {
      if (l.name == name) return true;
    }
    return false;
  };
  for (const char* name : {"device_switch", "kb_light_control", "keyset_function_combo", "macro_name_list",
                           "repeat_rate_slider", "device_profile_combo", "MessageText"}) {
    EXPECT_TRUE(asked(name)) << "the code never asked for " << name;
  }
  for (const Lookup& l : lookups) {
    if (l.missing > 0 && !l.optional) {
      ADD_FAILURE() << "the skin has no control named " << l.name << " (asked for as " << l.type << ")";
    }
    if (l.wrongType > 0) ADD_FAILURE() << "the skin's " << l.name << " is not a " << l.type;
  }
}

}  // namespace
}  // namespace lumvey::test
