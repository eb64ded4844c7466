// The shapes in which a control reports to its owners and its window: the
// order of the receivers, the first taker ending an offer, vetoes, and
// receivers that destroy the reporting control, an owner or the window.
#include <functional>
#include <memory>

#include "controls/control/tw_control_notices.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"

namespace {

// inner inside middle inside outer, all three in one host.
struct Nest {
  // Declared first and so destroyed last: the host and the three controls hold its address.
  // Members go in reverse order, so the controls are destroyed before the host they stand in.
  Log log;
  std::unique_ptr<RecordingHost> host = std::make_unique<RecordingHost>(&log);
  std::unique_ptr<RecordingControl> outer = std::make_unique<RecordingControl>(&log, "outer");
  std::unique_ptr<RecordingControl> middle = std::make_unique<RecordingControl>(&log, "middle");
  std::unique_ptr<RecordingControl> inner = std::make_unique<RecordingControl>(&log, "inner");

  // Being a subcontrol and standing in a window are set separately here, the owner links first and
  // then the same host for each control. The unique_ptrs still own the objects, so a test whose
  // receiver deletes one must release it first, or it would be deleted twice.
  Nest() {
    outer->subcontrol_add(middle.get());
    middle->subcontrol_add(inner.get());
    for (Control* c : {static_cast<Control*>(outer.get()), static_cast<Control*>(middle.get()),
                       static_cast<Control*>(inner.get())}) {
      c->window_set(host.get());
    }
  }
};

// The expected log is compared as a whole, so a receiver too many or out of order fails a case
// just as a missing one does.
struct ShapeCase {
  const char* shape;
  std::function<void(Nest&)> fire;
  Log expected;
};

TEST(ControlNotices, EachShapeReachesItsReceiversInItsOrder) {
  const ShapeCase cases[] = {
      {"offer",
       [](Nest& n) {
         // The walk starts at the owner of the control passed in: inner itself gets no entry. Both
         // callbacks return false, so the offer runs through to the window.
         notice_offer(
             n.inner.get(), [&](Control* o) { static_cast<RecordingControl*>(o)->note("offer"); return false; },
             [&](ControlHost*) { n.host->note("window offer"); return false; });
       },
       {"middle offer", "outer offer", "window offer"}},
      {"offer taken by the inner owner",
       [](Nest& n) {
         // The callback hands back this flag, so middle's true ends the walk before outer and the
         // window are reached.
         n.middle->take = true;
         notice_offer(
             n.inner.get(),
             [&](Control* o) {
               auto* r = static_cast<RecordingControl*>(o);
               r->note("offer");
               return r->take;
             },
             [&](ControlHost*) { n.host->note("window offer"); return false; });
       },
       {"middle offer"}},
      {"chain", [](Nest& n) { n.inner->list_event_notice(7); },
       {"inner list event from inner", "middle list event from inner", "outer list event from inner",
        "window list event inner"}},
      {"chain, first true ends it",
       [](Nest& n) {
         // Unlike an offer, a chain begins with the reporting control itself; inner lets the query
         // pass and middle answers it.
         n.middle->take = true;
         n.inner->list_event_query(7);
       },
       {"inner list query from inner", "middle list query from inner"}},
      {"window first", [](Nest& n) { n.inner->drop_notice(true); },
       {"window drop inner", "inner drop from inner", "middle drop from inner", "outer drop from inner"}},
      {"owners first",
       [](Nest& n) {
         // These callbacks return nothing, so no receiver can cut this walk short.
         notice_owners_first(
             n.inner.get(), [&](Control* o) { static_cast<RecordingControl*>(o)->note("notice"); },
             [&](ControlHost*) { n.host->note("window notice"); });
       },
       {"middle notice", "outer notice", "window notice"}},
      {"query", [](Nest& n) { EXPECT_TRUE(n.inner->item_event_query(4, nullptr, 0)); },
       {"inner item veto from inner", "middle item veto from inner", "window item veto inner"}},
      {"query refused by the direct owner",
       [](Nest& n) {
         // An item query asks the control, its direct owner and then the window, passing over
         // outer. A refusal by middle makes the answer false before the window is asked.
         n.middle->veto = true;
         EXPECT_FALSE(n.inner->item_event_query(4, nullptr, 0));
       },
       {"inner item veto from inner", "middle item veto from inner"}},
      {"veto",
       [](Nest& n) {
         // True means vetoed here, the reverse of the item query, where true means allowed. Nobody
         // objects, so both owners and the window are asked.
         bool vetoed = notice_veto(
             n.inner.get(), false,
             [&](Control* o) {
               auto* r = static_cast<RecordingControl*>(o);
               r->note("veto?");
               return r->veto;
             },
             [&](ControlHost*) {
               n.host->note("window veto?");
               return false;
             });
         EXPECT_FALSE(vetoed);
       },
       {"middle veto?", "outer veto?", "window veto?"}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.shape);
    // A new nest for each case, because the take and veto flags and the log would otherwise carry
    // over into the next.
    Nest nest;
    c.fire(nest);
    EXPECT_EQ(nest.log, c.expected);
  }
}

TEST(ControlNotices, ATableReportsInTheShapesOfItsEvents) {
  Log log;
  RecordingHost host(&log);
  RecordingControl owner(&log, "owner");
  TableControl table;
  owner.subcontrol_add(&table);
  owner.window_set(&host);
  table.window_set(&host);

  EXPECT_FALSE(table.cell_button_clicked(1, 2));  // an offer nobody takes
  EXPECT_FALSE(table.cell_focus_veto(1, 2, true));
  table.cell_focus_notify(1, 2, true);
  // The answer comes without asking anyone: the six entries expected below are two for each of the
  // three calls with a valid cell.
  EXPECT_TRUE(table.cell_focus_veto(-1, 2, true));  // an invalid cell counts as vetoed
  table.cell_focus_notify(-1, 2, true);             // and is not told
  EXPECT_EQ(log, (Log{"owner cell button", "window cell button", "owner cell focus veto", "window cell focus veto",
                      "owner cell focus", "window cell focus"}));
  log.clear();
  // The owner is asked first and does not object, so both entries appear and the window's answer
  // decides.
  host.take_window_veto = true;
  EXPECT_TRUE(table.cell_focus_veto(1, 2, false));
  owner.take = true;
  EXPECT_TRUE(table.cell_button_clicked(1, 2));
  EXPECT_EQ(log, (Log{"owner cell focus veto", "window cell focus veto", "owner cell button"}));
}

TEST(ControlNotices, ASelectionChangeOfReasonZeroSendsNothingAndItsEndRunsTheListCommand) {
  Log log;
  RecordingHost host(&log);
  RecordingControl owner(&log, "owner");
  Combobox combo;
  combo.name_set("combo");
  owner.subcontrol_add(&combo);
  combo.window_set(&host);
  combo.list_command = 11700;
  // Reason 0 holds back the list command as well as the notices. With reason 3 the owner and the
  // window hear of the end first, and only then does the command go out.
  combo.selection_change_end(0);
  EXPECT_TRUE(log.empty());
  combo.selection_change_end(3);
  EXPECT_EQ(log, (Log{"owner selection ends from combo", "window selection ends combo",
                      "window control-command 11700", "window command 11700"}));
}

TEST(ControlNotices, AReceiverThatDestroysTheReportingControlEndsTheWalk) {
  Nest nest;
  // Released because middle's receiver deletes it during the walk. The reference is taken
  // beforehand, since afterwards the raw pointer may no longer be used.
  RecordingControl* inner = nest.inner.release();
  ControlRef ref(inner);
  nest.middle->on_notice = [](RecordingControl* middle) {
    // The owner takes its part apart in the middle of the report.
    delete middle->subcontrols().front();
  };
  inner->drop_notice(true);
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(nest.log, (Log{"window drop inner", "inner drop from inner", "middle drop from inner"}));
  EXPECT_TRUE(nest.middle->subcontrols().empty());
  // Of the three controls outer and middle remain: the destroyed one has left the host's count as
  // well as its owner's list.
  EXPECT_EQ(nest.host->control_count(), 2);

  // The same for a query, which then answers "not allowed".
  Nest again;
  RecordingControl* source = again.inner.release();
  again.middle->on_notice = [](RecordingControl* middle) { delete middle->subcontrols().front(); };
  // Nobody vetoed, yet the answer is false, and the window is not asked once the source is gone.
  EXPECT_FALSE(source->item_event_query(4, nullptr, 0));
  EXPECT_EQ(again.log, (Log{"inner item veto from inner", "middle item veto from inner"}));
}

TEST(ControlNotices, AnOwnerOrTheWindowDestroyedDuringTheWalkIsPassedOver) {
  Nest nest;
  RecordingControl* outer = nest.outer.release();
  // Here the owner above the receiver dies while the reporting control lives on, so the walk skips
  // outer and still reaches the window. Middle outlives its owner and remains with the nest.
  nest.middle->on_notice = [](RecordingControl* middle) { delete middle->owner_get(); };
  nest.inner->list_event_notice(7);
  EXPECT_EQ(nest.log, (Log{"inner list event from inner", "middle list event from inner", "window list event inner"}));
  EXPECT_EQ(nest.middle->owner_get(), nullptr);
  (void)outer;

  Nest gone;
  RecordingHost* host = gone.host.release();
  // Inner is the first receiver, so the window is gone before the owners are told; both still get
  // the notice, and only the window's entry is absent.
  gone.inner->on_notice = [](RecordingControl* inner) { delete inner->window(); };
  gone.inner->list_event_notice(7);
  EXPECT_EQ(gone.log, (Log{"inner list event from inner", "middle list event from inner", "outer list event from inner"}));
  EXPECT_EQ(gone.inner->window(), nullptr);  // the dying host let its controls go
  (void)host;
}

}  // namespace
