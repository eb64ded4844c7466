// The road of a control's command: the window's control-command hook, the
// control, its owners, Help and the window; the register of ids and the
// ids whose handlers are still to come; the root's own commands.
#include <memory>
#include <set>

#include "controls/button/tw_button.h"
#include "controls/control/tw_command_ids.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"

namespace {

// Three ids, each taken at a different place on the road, so the dispatch counts show how far a
// command went.
constexpr int32_t kOwnersId = 11990;
constexpr int32_t kControlsId = 11991;
constexpr int32_t kWindowsId = 11992;

// A window that takes one id through its control-command hook and notes
// the window commands that reach it.
class CommandWindow : public PaintLogWindow {
 public:
  // A test that leaves this at 0 has a window that notes the ids offered to it and takes none of
  // them.
  int32_t takes_id = 0;
  std::vector<int32_t> control_commands;
  // The id is noted before the answer, so ids the window declines are listed too.
  bool control_command(Control* source, int32_t id) override {
    control_commands.push_back(id);
    return id == takes_id;
  }
};

class CommandRoadTest : public WindowTest {};

TEST_F(CommandRoadTest, EachIdReachesTheHandlerThatTakesItOnce) {
  Log log;
  CommandWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.takes_id = kWindowsId;
  RecordingControl owner(&log, "owner");
  RecordingControl control(&log, "control");
  owner.handles_id = kOwnersId;
  control.handles_id = kControlsId;
  // This makes `owner` the next stop after `control`. The owner's dispatch count rises only when
  // the control has declined.
  owner.subcontrol_add(&control);
  owner.window_set(&w);
  control.window_set(&w);

  // One run of a command: the id and raw flag bits given to `control`, then the answer, the log
  // and the stops expected to have seen it.
  struct RoadCase {
    int32_t id;
    uint32_t flags;
    bool result;
    Log log;
    int control_dispatches;
    int owner_dispatches;
    std::vector<int> window_commands;
  };
  const int32_t stubbed = command_value(CommandId::MacroManager);  // the macro manager is still to come
  // The first three rows end at the control, at the owner and at the window's hook, which comes
  // before both and so leaves the dispatch counts at 0. The stubbed id is declined by everyone:
  // with flag bit 1 it goes on to the window's commands and counts as taken, without it the answer
  // is false. Id 0 and None are refused before any dispatch, even with the bit set.
  const RoadCase cases[] = {
      {kControlsId, 0, true, {"control command 11991"}, 1, 0, {}},
      {kOwnersId, 0, true, {"owner command 11990"}, 1, 1, {}},
      {kWindowsId, 0, true, {}, 0, 0, {}},
      {stubbed, 1, true, {}, 1, 1, {stubbed}},
      {stubbed, 0, false, {}, 1, 1, {}},
      {0, 1, false, {}, 0, 0, {}},
      {command_value(CommandId::None), 1, false, {}, 0, 0, {}},
  };
  for (const RoadCase& c : cases) {
    SCOPED_TRACE(c.id);
    // The window and both controls serve all rows, so their notes and counts are emptied before
    // each run.
    log.clear();
    w.commands.clear();
    w.control_commands.clear();
    control.dispatched = 0;
    owner.dispatched = 0;
    FlagWord<CommandRunFlag> flags;
    flags.word_set(c.flags);
    EXPECT_EQ(control.command_run(c.id, flags, 5), c.result);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(control.dispatched, c.control_dispatches);
    EXPECT_EQ(owner.dispatched, c.owner_dispatches);
    EXPECT_EQ(w.commands, c.window_commands);
    // For the ids that are really sent, the hook is asked exactly once, and the argument 5 passed
    // to command_run can be read from the window's command state.
    if (c.id > 0 && c.id != command_value(CommandId::None)) {
      EXPECT_EQ(w.control_commands, std::vector<int32_t>{c.id});
      EXPECT_EQ(w.command_state().argument, 5);
    }
  }
}

TEST_F(CommandRoadTest, SkippingTheWindowsHookStillRunsTheChainAndTheFallBack) {
  CommandWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.takes_id = kWindowsId;
  RecordingControl control(nullptr, "control");
  control.window_set(&w);
  // The hook would take this id but is not asked. The control declines it, and ToWindow then
  // delivers it as an ordinary window command.
  EXPECT_TRUE(control.command_run(kWindowsId, CommandRunFlag::SkipWindowFirst | CommandRunFlag::ToWindow, 0));
  EXPECT_TRUE(w.control_commands.empty());
  EXPECT_EQ(control.dispatched, 1);
  EXPECT_EQ(w.commands, std::vector<int>{kWindowsId});
}

TEST_F(CommandRoadTest, AHandlerThatDestroysItsControlEndsTheRoad) {
  Log log;
  RecordingHost host(&log);
  RecordingControl owner(&log, "owner");
  owner.handles_id = kOwnersId;
  // A control that deletes itself while its command is being dispatched and then says the command
  // was not taken.
  struct Doomed : RecordingControl {
    using RecordingControl::RecordingControl;
    bool command_dispatch(int32_t id) override {
      // After this line no member may be touched, so the handler returns a constant.
      delete this;
      return false;
    }
  };
  // On the heap because its own dispatch deletes it; the test must not delete it again.
  auto* doomed = new Doomed(&log, "doomed");
  owner.subcontrol_add(doomed);
  doomed->window_set(&host);
  // The id is one the owner handles, so a road that went on after the deletion would add "owner
  // command 11990" to the log. It must stop and answer false.
  EXPECT_FALSE(doomed->command_run(kOwnersId, CommandRunFlag::ToWindow, 0));
  EXPECT_EQ(log, (Log{"window control-command 11990"}));
  // Destroying the control also took it out of its owner's list, so no dangling pointer stays
  // there.
  EXPECT_TRUE(owner.subcontrols().empty());
}

TEST_F(CommandRoadTest, HelpThatNobodyTakesOpensTheControlsOwnTopicBeforeTheWindow) {
  // Notes what it was asked to show and answers Done, which ends the road before the window's
  // commands.
  struct HelpServices : ControlServices {
    String file;
    String topic;
    ServiceResult help_show(WindowBase* window, const String& f, const String& t) override {
      file = f;
      topic = t;
      return ServiceResult::Done;
    }
  } services;
  CommandWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.help_file_set("framework.kpxc");
  RecordingControl control(nullptr, "control");
  control.window_set(&w);
  control.help_edit().topic = "Fields";
  control_services_set(&services);
  EXPECT_TRUE(control.command_run(command_value(CommandId::Help), CommandRunFlag::ToWindow, 0));
  // `services` is a local object, so the registered pointer must be cleared before the test ends.
  // It also sets up the second half, where no launcher is present.
  control_services_set(nullptr);
  // The topic comes from the control and the file from its window.
  EXPECT_TRUE(services.topic.equals_cstr("Fields"));
  EXPECT_TRUE(services.file.equals_cstr("framework.kpxc"));
  EXPECT_TRUE(w.commands.empty());
  // Without the help launcher the id goes on to the window.
  EXPECT_TRUE(control.command_run(command_value(CommandId::Help), CommandRunFlag::ToWindow, 0));
  EXPECT_EQ(w.commands, std::vector<int>{command_value(CommandId::Help)});
}

TEST(CommandRegister, OnlyLiveIdsAreTakenAndEveryStubbedIdNamesItsConcern) {
  // Keyed by id and family together: an id may stand under two families, but not twice under one.
  std::set<std::pair<int32_t, int>> seen;
  int live = 0;
  for (const CommandEntry* e = command_register_begin(); e != command_register_end(); ++e) {
    SCOPED_TRACE(e->id);
    EXPECT_TRUE(seen.insert({e->id, static_cast<int>(e->family)}).second) << "listed twice";
    EXPECT_GT(e->id, 0);
    EXPECT_LE(e->id, 18025);
    if (e->state == CommandState::Stubbed) {
      EXPECT_STRNE(e->concern, "");
    } else {
      ++live;
      EXPECT_STREQ(e->concern, "");
    }
  }
  // Without this, a register holding only stubbed entries, or none at all, would pass the loop.
  EXPECT_GT(live, 0);
  // Another family's id is not the root's: the road goes on without it.
  RecordingControl control(nullptr, "control");
  // WidthRule1 is live for the Table family, so the root must decline it and leave it for another
  // stop.
  EXPECT_FALSE(control.root_command_dispatch(command_value(CommandId::WidthRule1)));
  EXPECT_TRUE(command_is_live(command_value(CommandId::LoadDefault), CommandFamily::Root));
  EXPECT_TRUE(command_is_live(command_value(CommandId::WidthRule1), CommandFamily::Table));
  EXPECT_FALSE(command_is_live(command_value(CommandId::WidthRule1), CommandFamily::Root));
  EXPECT_EQ(command_register_find(command_value(CommandId::Paste), CommandFamily::Button), nullptr);
}

TEST(RootCommands, LoadDefaultResetsTheValueAndTheFontSizesActOnlyWithTheMenu) {
  struct Valued : RecordingControl {
    using RecordingControl::RecordingControl;
    int resets = 0;
   protected:
    // Counts the call and reports success, since the count is above zero after the increment.
    bool do_value_reset() override { return ++resets > 0; }
  };
  RecordingHost host;
  Valued control(nullptr, "control");
  control.window_set(&host);
  EXPECT_TRUE(control.root_command_dispatch(command_value(CommandId::LoadDefault)));
  EXPECT_EQ(control.resets, 1);

  // Without the font-size menu the sizes are taken and change nothing.
  EXPECT_TRUE(control.root_command_dispatch(command_value(CommandId::FontSizeHuge)));
  EXPECT_EQ(control.size_class_get(), 0);
  EXPECT_EQ(host.relayouts, 0);

  Valued member(nullptr, "member");
  member.window_set(&host);
  // `control` becomes the leader of `member`. Nothing but this link sets the pair apart from the
  // lone control above, whose size command changed nothing.
  control_group_link(&control, {&member});
  EXPECT_TRUE(member.root_command_dispatch(command_value(CommandId::FontSizeSmall)));
  EXPECT_EQ(control.size_class_get(), -1);  // made on the leader
  EXPECT_EQ(member.size_class_get(), -1);   // and passed to the members
  EXPECT_TRUE(control.options_has(ControlOption::LayoutPending));
  // The count was still 0 above, so one command that resized two controls asked the host for one
  // new layout.
  EXPECT_EQ(host.relayouts, 1);
}

TEST(ButtonCommands, CopyTextIsTheButtonsOwnAndOtherIdsGoToTheRoot) {
  RecordingHost host;
  ButtonControl button;
  button.window_set(&host);
  EXPECT_TRUE(button.command_run(command_value(CommandId::CopyText), CommandRunFlag::None, 0));
  // Paste is not registered for buttons and the root does not take it either. With no flags the
  // window is not tried as a last stop, so the answer is false.
  EXPECT_FALSE(button.command_run(command_value(CommandId::Paste), CommandRunFlag::None, 0));
  EXPECT_TRUE(button.command_run(command_value(CommandId::LoadDefault), CommandRunFlag::None, 0));
}

}  // namespace
