// What a window decides for its controls: dependencies and the click on a
// disabled control; and the small operations beside them: what "Visit"
// opens, reading an editbox aloud, and the listbox's measures.
#include <algorithm>
#include <memory>
#include <vector>

#include "controls/button/tw_checkbox.h"
#include "controls/control/tw_url_visit.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/messages/tw_balloon_shape.h"
#include "draw/tw_surface_objects.h"
#include "controls/paint/tw_control_caption.h"
#include "storage/tw_skin_elements.h"
#include "controls/tests/controls_test_support.h"
#include "draw/tw_picture_globals.h"

namespace {

class WindowHandlersTest : public WindowTest {};

// An editbox that notes whether the window tried to give it the focus.
class FocusNotingEditbox : public Editbox {
 public:
  int focus_requests = 0;
 protected:
  bool do_focus_request(bool with_notify) override {
    ++focus_requests;
    return Editbox::do_focus_request(with_notify);
  }
};

void depend(Control& c, int32_t kind) { c.dependency_edit().kind = kind; }

TEST_F(WindowHandlersTest, DependentControlsFollowTheirMasters) {
  PaintLogWindow w;
  CheckboxControl first, ignored;
  Editbox follows, inverted, after_ignored, named;
  Combobox combo;
  Editbox on_combo;
  Editbox master_text;
  master_text.name_set("Host");
  for (Control* c : std::vector<Control*>{&first, &follows, &inverted, &ignored, &after_ignored, &master_text, &named,
                                          &combo, &on_combo}) {
    c->window_set(&w);
  }
  depend(follows, 2);
  depend(inverted, 2);
  inverted.options_set(ControlOption::InvertedDependency, true);
  // A check box that is never a master: the next depend_cb follows the one
  // before it.
  ignored.options_set(ControlOption::NeverDependencyMaster, true);
  ignored.checked_set(false);
  depend(after_ignored, 2);
  depend(named, 35);
  named.dependency_edit().target = "Host";
  for (int i = 0; i < 3; ++i) {
    ListboxEntry e;
    e.text = "entry";
    combo.list.entries.push_back(e);
  }
  depend(on_combo, 6);
  on_combo.dependency_edit().data = 2;

  struct Case {
    bool checked;
    const char* host_text;
    int combo_entry;
    bool combo_enabled;
    bool follows, inverted, after_ignored, named, on_combo;
  };
  const Case cases[] = {
      {true, "", 2, true, true, false, true, false, true},
      {false, "ftp.example.com", 1, true, false, true, false, true, false},
      // A disabled combobox disables its dependants whatever entry is focused.
      {true, "x", 2, false, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    first.checked_set(c.checked);
    master_text.text_set(c.host_text);
    combo.list.focus_index = c.combo_entry;
    combo.enable(c.combo_enabled);
    w.host_notices().control_dependencies_apply();
    EXPECT_EQ(follows.is_enabled(), c.follows);
    EXPECT_EQ(inverted.is_enabled(), c.inverted);
    EXPECT_EQ(after_ignored.is_enabled(), c.after_ignored);
    EXPECT_EQ(named.is_enabled(), c.named);
    EXPECT_EQ(on_combo.is_enabled(), c.on_combo);
  }
  EXPECT_EQ(follows.dependency_master_get(), &first);
  EXPECT_EQ(after_ignored.dependency_master_get(), &first);
}

TEST_F(WindowHandlersTest, AClickOnADisabledControlPointsAtItsMasterAtMost51StepsAway) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  w.frame_rect_set(Rect(100, 100, 499, 399), 1);
  // A click of the primary button at the middle of a control, through the
  // window's button route.
  // Each click comes a second after the last, so none makes a double click.
  uint32_t time = 5000;
  auto click = [&w, &time](const Control& c) {
    const Rect& r = c.rect_get();
    time += 1000;
    LPARAM at = static_cast<LPARAM>((static_cast<uint32_t>((r.top + r.bottom) / 2) << 16) |
                                    static_cast<uint32_t>((r.left + r.right) / 2));
    w.button_message(0, true, MK_LBUTTON, at, time);
    w.button_message(0, false, 0, at, time + 50);
  };
  struct Case {
    int chain;    // disabled masters after the clicked control
    int reached;  // the index of the control that is pointed at
  };
  for (Case c : {Case{3, 4}, Case{60, 52}}) {
    SCOPED_TRACE(c.chain);
    std::vector<std::unique_ptr<FocusNotingEditbox>> chain;
    for (int i = 0; i <= c.chain + 1; ++i) {
      chain.push_back(std::make_unique<FocusNotingEditbox>());
      chain.back()->window_set(&w);
      chain.back()->rect_set(Rect(2, 2 + 20 * i, 200, 17 + 20 * i));
      chain.back()->display_set(true);
    }
    for (int i = 0; i + 1 < static_cast<int>(chain.size()); ++i) {
      chain[i]->dependency_master_set(chain[i + 1].get());
      chain[i]->enable(false);
    }
    // The last one of a short chain is enabled; a long chain ends anyway.
    if (c.chain < 51) chain.back()->enable(true);
    click(*chain[0]);
    for (int i = 0; i < static_cast<int>(chain.size()); ++i) {
      EXPECT_EQ(chain[i]->focus_requests, i == c.reached ? 1 : 0) << i;
    }
    if (c.chain < 51) {
      EXPECT_EQ(w.focused_control(), chain[c.reached].get());
    }
  }
  // A disabled control that follows nobody: the click does nothing.
  Editbox alone;
  alone.window_set(&w);
  alone.rect_set(Rect(220, 2, 380, 17));
  alone.display_set(true);
  alone.enable(false);
  Control* before = w.focused_control();
  click(alone);
  EXPECT_EQ(w.focused_control(), before);
}

TEST(UrlVisit, OnlyWebAndMailAddressesOpenAndFilesOnlyShowTheirFolder) {
  struct Case {
    const char16_t* text;
    UrlTarget target;
    const char16_t* address;
  };
  const Case cases[] = {
      {u"  www.example.com/page  ", UrlTarget::Web, u"https://www.example.com/page"},
      {u"example.com:8080/x", UrlTarget::Web, u"https://example.com:8080/x"},
      {u"http://example.com", UrlTarget::Web, u"http://example.com"},
      {u"HTTPS://example.com", UrlTarget::Web, u"HTTPS://example.com"},
      {u"mailto:ann@example.com", UrlTarget::Mail, u"mailto:ann@example.com"},
      {u"file:///home/ann/site/index.htm", UrlTarget::File, u"C:\\home\\ann\\site\\index.htm"},
      {u"ftp://example.com/file", UrlTarget::Refused, u""},
      {u"javascript:alert(1)", UrlTarget::Refused, u""},
      {u"c:\\windows\\system32\\calc.exe", UrlTarget::Refused, u""},
      {u"   ", UrlTarget::Refused, u""},
  };
  for (const Case& c : cases) {
    std::u16string address;
    EXPECT_EQ(url_visit_target(c.text, &address), c.target);
    EXPECT_EQ(address, c.address);
  }
}

TEST_F(WindowHandlersTest, APasswordOrReadOnlyEditboxIsNeverReadAloud) {
  Editbox password, read_only, plain;
  for (Editbox* e : {&password, &read_only, &plain}) e->text_set("secret words");
  password.password_set();
  read_only.edit_options.add(EditOption::ReadOnly);
  EXPECT_FALSE(password.speech_start());
  EXPECT_FALSE(read_only.speech_start());
  EXPECT_NE(Editbox::speech_control_get(), &password);
  // Whether a voice exists depends on the machine; when one speaks, the
  // editbox is known and a stop is requested once.
  if (plain.speech_start()) {
    EXPECT_EQ(Editbox::speech_control_get(), &plain);
    EXPECT_EQ(Editbox::speech_stop_request(), 2);
  }
}

TEST_F(WindowHandlersTest, ListboxMeasuresEntriesAndWidths) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Listbox list;
  list.window_set(&w);
  for (const char* text : {"short", "a much longer entry text", "mid length"}) {
    ListboxEntry e;
    e.text = text;
    list.entries.push_back(e);
  }
  int entry = list.entry_height_get(&w);
  ASSERT_GT(entry, 0);
  int extras = list.list_margins.vertical_get(&w) + 2 * list.border_px();
  for (int k : {0, 1, 5}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(list.entries_fitting(k * entry + extras), k);
    EXPECT_EQ(list.entries_fitting(k * entry + extras + entry - 1), k);
    EXPECT_EQ(list.entries_fitting_up(k * entry + extras + 1), k + 1);
    EXPECT_EQ(list.entries_fitting_up(k * entry + extras), k);
  }
  int widest = list.widest_entry_on(&w);
  EXPECT_GT(widest, 0);
  EXPECT_EQ(widest, list.widest_entry());
  EXPECT_GT(list.preferred_width(&w), widest);
  // An entry with a picture makes room for the icon.
  list.entries[0].picture.set_borrowed(&g_picture_ok);
  EXPECT_EQ(list.widest_entry_on(&w), widest + entry);
  EXPECT_TRUE(list.entry_text_set(2, "changed"));
  EXPECT_EQ(std::string(list.entries[2].text.c_str()), "changed");
  EXPECT_FALSE(list.entry_text_set(3, "none"));
  EXPECT_FALSE(list.entry_text_set(-1, "none"));
}


namespace {

Editbox* g_handlers_doomed = nullptr;
bool g_handlers_highlighted = false;

int handlers_answer_and_destroy(const std::u16string& caption, const std::u16string& text, UINT type) {
  boxes_seen().push_back({caption, text, type});
  if (g_handlers_doomed) {
    g_handlers_highlighted = g_handlers_doomed->state_has(ControlState::Highlighted);
    delete g_handlers_doomed;
    g_handlers_doomed = nullptr;
  }
  return IDOK;
}

TEST_F(WindowHandlersTest, AnErrorAboutAControlHighlightsItAndSurvivesItsDestruction) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  user_test_message_box_answer_set(handlers_answer_and_destroy);
  Editbox kept;
  kept.window_set(&w);
  boxes_seen().clear();
  w.control_error_report_narrow(&kept, "The port must be a number.", nullptr, nullptr);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].caption, u"Error");
  EXPECT_EQ(boxes_seen()[0].text, u"The port must be a number.");
  EXPECT_FALSE(kept.state_has(ControlState::Highlighted));
  // The control goes while the report shows: it is not touched afterwards.
  g_handlers_doomed = new Editbox();
  g_handlers_doomed->window_set(&w);
  w.control_error_report(g_handlers_doomed, u"Gone.", u"The detail.", nullptr);
  EXPECT_EQ(g_handlers_doomed, nullptr);
  EXPECT_TRUE(g_handlers_highlighted);
  EXPECT_EQ(boxes_seen().size(), 2u);
}

}  // namespace

namespace {

TEST_F(WindowHandlersTest, CaptionStripsMeasureAndPlaceTheirText) {
  PaintLogWindow w;
  ASSERT_TRUE(w.create(kControlsTestStyle));
  Listbox list;
  list.window_set(&w);
  list.rect_set(Rect(10, 10, 209, 109));
  ControlCaption caption;
  caption.kind = CaptionKind::Listbox;
  // An empty caption takes no height.
  EXPECT_EQ(caption.height_get(list), 0);
  EXPECT_EQ(caption.frame_get(list), 0);
  caption.set("Files");
  caption.margins_set(0.5);
  int plain = caption.height_get(list);
  EXPECT_GT(plain, list.line_height_ensure() + 2 * caption.frame_get(list));
  caption.margins_set(0.0);
  EXPECT_EQ(caption.height_get(list), list.line_height_ensure() + 2 * caption.frame_get(list));
  Rect strip = caption.rect_get(list);
  EXPECT_EQ(strip.top, 10);
  EXPECT_EQ(strip.height(), caption.height_get(list));
  // A narrow text is centred; a text wider than the strip starts at its
  // left edge, never in negative space.
  Rect narrow = caption.text_rect_get(list, strip, 40, 10);
  EXPECT_GT(narrow.left, strip.left + 40);
  Rect wide = caption.text_rect_get(list, strip, 400, 10);
  EXPECT_EQ(wide.left, strip.left + caption.frame_get(list));
  caption.paint(list, w, strip, 1.0);  // draws without a window paint running
  EXPECT_EQ(caption.background_element(), kSkinListboxCaptionBackground);
}

}  // namespace

namespace {

TEST(BalloonShape, TheStemPointsAtTheTargetFromTheFacingSide) {
  const Rect window(100, 100, 299, 199);  // 200 x 100
  const int line = 10;
  struct Case {
    const char* name;
    Rect target;
    int mode;
    bool below;
    int stem_length;
    int base;
  };
  const Case cases[] = {
      {"mode 1, target below, right", Rect(240, 300, 260, 310), 1, true, 20, 18},
      {"mode 1, target above, left", Rect(110, 20, 130, 30), 1, false, 20, 18},
      {"mode 2, target below", Rect(180, 300, 200, 310), 2, true, 7, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BalloonShape s = balloon_shape_compute(window, c.target, c.mode, 10.0, line, 0.9);
    ASSERT_TRUE(s.shaped);
    EXPECT_EQ(s.stem_below, c.below);
    EXPECT_EQ(s.body.height(), 100 - c.stem_length);
    EXPECT_EQ(s.stem[1].x - s.stem[0].x, c.base / 2 * 2);
    int base_y = c.below ? s.body.bottom : s.body.top;
    EXPECT_EQ(s.stem[0].y, base_y);
    EXPECT_EQ(s.stem[2].y, c.below ? 99 : 0);
    // The base under the target's centre, kept inside the body; the tip
    // leans toward the target's side.
    int centre = (s.stem[0].x + s.stem[1].x) / 2;
    int target_centre = (c.target.left + c.target.right) / 2 - window.left;
    EXPECT_EQ(centre, std::clamp(target_centre, 8 + c.base / 2, 199 - 8 - c.base / 2));
    EXPECT_EQ(s.stem[2].x > centre, target_centre >= 100);
    Region region;
    ASSERT_TRUE(balloon_region_build(s, region));
    EXPECT_TRUE(PtInRegion(region.get(), 100, 50));
    EXPECT_FALSE(PtInRegion(region.get(), 0, c.below ? 0 : 99));  // a rounded corner's outside
  }
  EXPECT_FALSE(balloon_shape_compute(window, Rect(0, 0, 5, 5), 0, 10.0, line, 0.9).shaped);
  EXPECT_EQ(balloon_margin(10.0, 0.9, 1), 4);
}

}  // namespace

}  // namespace
