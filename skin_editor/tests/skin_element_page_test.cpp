// The editor's "Skin" branch headless, through the window's routes: the
// element list over the whole element table (blank slots and gated
// elements left out, the selection kept or moved to the first entry), the
// sample's caption colour, copy and paste of an element through the
// clipboard with the one-step undo, the match items and their effect on the
// undo record, and the "&Defaults" and "Set all fonts" commands storing
// their settings live, and "Load familiar Skin" with its question, its
// fallback to the default skin and the desktop's proportional face.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/tw_codepage_convert.h"
#include "draw/tw_skin_table.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_known_folder_paths.h"
#include "storage/tw_settings_index.h"
#include "storage/tw_skin_elements.h"
#include "storage/tw_skin_file.h"
#include "system/tw_gdi.h"
#include "tools/pickers/tw_font_picker.h"

namespace {

// Command id for undo, sent through command_send as a menu choice would be. The record holds one
// step, so a second send in a row puts back what the first took away.
constexpr int kElementUndo = 11222;

// Gives the element's surface in its text form, the same text that follows the header line on the
// clipboard, so surfaces can be compared as plain strings. The result is a copy, as the local
// String ends with the call.
std::string surface_of(int element) {
  String text;
  skin_element_get(element)->format(&text);
  return text.c_str();
}

// Code page 65001 is UTF-8, so the narrow text is read as UTF-8 before it goes out wide. The
// ASSERT ends this helper alone: after a failed put the calling test goes on.
void clipboard_put(InterfaceEditorWindow& w, const char* text) {
  String narrow(text), wide;
  string_to_wide(narrow, &wide, 65001);
  ASSERT_TRUE(static_cast<ControlHost&>(w).host_clipboard_text_set(wide));
}

std::string clipboard_of(InterfaceEditorWindow& w) {
  String wide;
  static_cast<ControlHost&>(w).host_clipboard_text_get(wide);
  return editor_narrow(wide);
}

class SkinElementPageTest : public EditorTest {
 protected:
  // Shows the Skin branch, focuses the list and selects the element's entry
  // by typing its name's first letters (the list's own search by key).
  static void select(InterfaceEditorWindow& w, int element) {
    // The ASSERTs in this function return from it and not from the test, so a failed selection is
    // reported here and the checks after the call still run.
    SkinElementList* list = w.element_list();
    ASSERT_NE(list, nullptr);
    // Focus goes to the window first and then, inside it, to the list, so that a following key()
    // is routed with the list focused.
    SetForegroundWindow(w.hwnd());
    SetFocus(w.hwnd());
    w.tree_pages()->focus_control(list);
    // Entries are sorted by name, so an element's number is not its position; index_of_data
    // translates and gives -1 for an element that is not listed.
    const int index = list->index_of_data(element);
    ASSERT_GE(index, 0) << element;
    // The focus moves by index with the key reason. That element_selected agrees afterwards shows
    // the list's change of focus has reached the window.
    list->focus_set(index, Listbox::kReasonKey, ListFocusFlag::None);
    ASSERT_EQ(w.element_selected(), element);
  }
  // Hands the key straight to the window's routing without the message queue, so the effect can be
  // checked on the next line.
  static void key(InterfaceEditorWindow& w, int k, int flags) { w.key_route(static_cast<uint32_t>(k), flags); }
  // Builds the control's context menu without showing it and returns the item texts. Entries
  // without text are left out, and a shortcut stays part of its text after a tab.
  static std::vector<std::string> menu_of(Control& c) {
    Menu menu;
    c.context_menu().build_all(menu, 1, Point(5, 5));
    std::vector<std::string> out;
    for (int i = 0; i < menu.count(); ++i) {
      if (menu.at(i)->text.length) out.push_back(menu.at(i)->text.c_str());
    }
    return out;
  }
  // Compares whole texts, so an item with a shortcut has to be given with it, as in "Edit
  // element\tDbl click".
  static bool has(const std::vector<std::string>& items, const char* text) {
    return std::find(items.begin(), items.end(), text) != items.end();
  }
};

TEST_F(SkinElementPageTest, TheListHoldsEveryNamedUngatedElementSortedAndKeepsOrMovesItsSelection) {
  open_with([&](InterfaceEditorWindow& w) {
    SkinElementList* list = w.element_list();
    ASSERT_NE(list, nullptr);
    std::vector<int> listed;
    for (const ListboxEntry& e : list->entries) listed.push_back(e.data);
    // The loop runs over the table and not over the list, so a missing element and a wrongly
    // listed one both fail under their number.
    for (int i = 0; i < kSkinElementCount; ++i) {
      const SkinColorRole* role = skin_color_role_get(i);
      // A negative gating_setting means the element has no gate; the test for it comes first, so
      // setting_bool_get is not asked for a negative index.
      const bool expected = !(role->flags & kSkinRoleBlank) &&
                            (role->gating_setting < 0 || setting_bool_get(role->gating_setting));
      const bool found = std::find(listed.begin(), listed.end(), i) != listed.end();
      EXPECT_EQ(found, expected) << i << " " << role->display_name;
      if (found) {
        const int index = list->index_of_data(i);
        EXPECT_STREQ(list->entries[static_cast<size_t>(index)].text.c_str(), skin_role_name_capitalized_get(i).c_str());
      }
    }
    // The two blanks are also checked by name, which does not depend on the flag that the loop
    // above reads from the table.
    EXPECT_EQ(list->index_of_data(kSkinBlankBlack), -1);
    EXPECT_EQ(list->index_of_data(kSkinBlankWhite), -1);
    for (size_t i = 1; i < list->entries.size(); ++i)
      EXPECT_LE(strcasecmp(list->entries[i - 1].text.c_str(), list->entries[i].text.c_str()), 0);

    // A gating setting turned off takes its elements out; the selected one
    // gone, the first entry is selected.
    // The list follows the setting's broadcast.
    Var on;
    // The setting is turned on first, whatever its default, because select needs the hot element
    // to be in the list.
    on.set_int(1);
    setting_store(kSettingSeparateHot, on, 0);
    pump();
    select(w, kSkinControlBackgroundHot);
    Var off;
    off.set_int(0);
    setting_store(kSettingSeparateHot, off, 0);
    pump();
    // Both hot elements hang on this one setting, so both have to be gone, not just the selected
    // one.
    EXPECT_EQ(list->index_of_data(kSkinControlBackgroundHot), -1);
    EXPECT_EQ(list->index_of_data(kSkinControlTextHot), -1);
    EXPECT_EQ(w.element_selected(), list->entries[0].data);
    // A selection that stays listed is kept.
    select(w, kSkinMenuText);
    // A refill rebuilds the entries, so the selection has to be found again by its element.
    w.element_list_fill();
    EXPECT_EQ(w.element_selected(), kSkinMenuText);
  });
}

TEST_F(SkinElementPageTest, TheSampleCaptionIsBlackOnLightSurfacesAndWhiteOnDarkOnes) {
  open_with([&](InterfaceEditorWindow& w) {
    // The middle cases sit on the two sides of the limit: 0x7F8080 sums to 127 + 128 + 128 = 383
    // and gets a black caption, 0x7F807F sums to 127 + 128 + 127 = 382 and gets a white one.
    struct Case {
      uint32_t color;
      uint32_t caption;
    };
    // 383 is the first light channel sum.
    for (const Case& k : {Case{0x808080, 0x000000}, Case{0x7F8080, 0x000000}, Case{0x7F807F, 0xFFFFFF},
                          Case{0xFFFFFF, 0x000000}, Case{0x000000, 0xFFFFFF}}) {
      select(w, kSkinWindowText);
      skin_color_set(kSkinWindowText, Color::from_word(k.color));
      // The colour was set in the skin directly and not by an edit in the window, so the sample is
      // refreshed explicitly before it is read.
      w.element_sample_update();
      EXPECT_EQ(w.element_sample()->caption_color().word(), k.caption) << std::hex << k.color;
      EXPECT_EQ(w.element_sample()->surface().color1.word(), k.color);
    }
  });
}

TEST_F(SkinElementPageTest, CopyPasteThenUndoTwiceEndsWithThePastedSurface) {
  open_with([&](InterfaceEditorWindow& w) {
    const std::string source = surface_of(kSkinMenuBackground);
    const std::string target_before = surface_of(kSkinToolbarBackground);
    // If the two surfaces were equal, neither the paste nor the undo could be told from doing
    // nothing.
    ASSERT_NE(source, target_before);
    select(w, kSkinMenuBackground);
    key(w, 'C', kKeyFlagCtrl);
    // The clipboard text is a header line, CR LF and then the surface's own text.
    EXPECT_EQ(clipboard_of(w), "Tarnwick Surface\r\n" + source);
    EXPECT_EQ(surface_of(kSkinMenuBackground), source);  // copy changes nothing

    select(w, kSkinToolbarBackground);
    // The count is noted after select and before the paste, so the loop below sees just the
    // broadcasts that the paste caused.
    const size_t broadcasts = editor_broadcasts().size();
    key(w, 'V', kKeyFlagCtrl);
    EXPECT_EQ(surface_of(kSkinToolbarBackground), source);
    EXPECT_EQ(w.last_changed_element(), kSkinToolbarBackground);
    // One element-changed broadcast for the change.
    int changed = 0;
    for (size_t i = broadcasts; i < editor_broadcasts().size(); ++i) changed += editor_broadcasts()[i].wparam == 0x46053173;
    EXPECT_EQ(changed, 1);

    // Undo exchanges the element's surface with the recorded one: the first send brings back the
    // old surface and leaves the pasted one in the record, so the second send acts as a redo.
    w.command_send(kElementUndo, 0);
    EXPECT_EQ(surface_of(kSkinToolbarBackground), target_before);
    w.command_send(kElementUndo, 0);
    EXPECT_EQ(surface_of(kSkinToolbarBackground), source);
    EXPECT_TRUE(w.skin_changed());
  });
}

TEST_F(SkinElementPageTest, PastedTextsBuildTheirSurfacesAndColourOnlyElementsTakeOnlyTheColour) {
  open_with([&](InterfaceEditorWindow& w) {
    select(w, kSkinMenuBackground);
    // The leading colour becomes color1, ctype=2 the horizontal gradient, and color2 is quoted
    // because its value holds commas. The image type is not named in the text and comes out as
    // none.
    clipboard_put(w, "Tarnwick Surface\r\n10,20,30;ctype=2;color2='40,50,60'");
    key(w, 'V', kKeyFlagCtrl);
    const Surface* s = skin_element_get(kSkinMenuBackground);
    EXPECT_EQ(s->ctype, kSurfaceHorizontalGradient);
    EXPECT_EQ(s->color1.word(), Color::from_rgb(10, 20, 30).word());
    EXPECT_EQ(s->color2.word(), Color::from_rgb(40, 50, 60).word());
    EXPECT_EQ(s->itype, kSurfaceImageNone);

    // A colour-only element keeps only the pasted gradient's first colour.
    select(w, kSkinMenuText);
    // The clipboard still holds the gradient text from above, so the same text meets both kinds of
    // element.
    key(w, 'V', kKeyFlagCtrl);
    const Surface* t = skin_element_get(kSkinMenuText);
    EXPECT_EQ(t->ctype, kSurfaceSolid);
    EXPECT_EQ(t->itype, kSurfaceImageNone);
    EXPECT_EQ(t->color1.word(), Color::from_rgb(10, 20, 30).word());

    // A colour text alone makes a surface element a plain surface of it.
    select(w, kSkinMenuBackground);
    // The header line may be absent when the text is a bare colour. The gradient set earlier has
    // to disappear, not just change its first colour.
    clipboard_put(w, "255,0,0");
    key(w, 'V', kKeyFlagCtrl);
    EXPECT_TRUE(skin_element_get(kSkinMenuBackground)->is_solid_color(Color::from_rgb(255, 0, 0)));
    select(w, kSkinMenuText);

    // A text that is neither a surface nor a colour changes nothing.
    const std::string before = surface_of(kSkinMenuText);
    // The last successful paste went to the menu background while the menu text is now selected,
    // so a junk paste that counted as a change would show up in this value.
    const int last = w.last_changed_element();
    // The cases are empty text, a plain word, a header with no surface after it, and a colour with
    // two channels instead of three.
    for (const char* junk : {"", "hello", "Tarnwick Surface", "1,2"}) {
      clipboard_put(w, junk);
      key(w, 'V', kKeyFlagCtrl);
      EXPECT_EQ(surface_of(kSkinMenuText), before) << junk;
    }
    EXPECT_EQ(w.last_changed_element(), last);
  });
}

TEST_F(SkinElementPageTest, MatchItemsFollowTheirConditionsAndMatchColoursLeaveTheUndoRecord) {
  open_with([&](InterfaceEditorWindow& w) {
    // The button text (colour-only, window and disabled counterparts).
    select(w, kSkinButtonText);
    // With the colour set to the role's default there is nothing to match, so "Match default
    // color" must be missing until the paste below changes the colour.
    skin_color_set(kSkinButtonText, Color::from_word(skin_role_default_color_get(kSkinButtonText)));
    std::vector<std::string> items = menu_of(*w.element_list());
    EXPECT_FALSE(has(items, "Match default color"));
    EXPECT_TRUE(has(items, "Edit element\tDbl click"));
    EXPECT_TRUE(has(items, "Reload element from skin"));
    const SkinColorRole* role = skin_color_role_get(kSkinButtonText);
    // The expectation is read from the role's flags, so the check follows the table: the item must
    // be there exactly when the group flag is set.
    EXPECT_EQ(has(items, "Match window text"), (role->flags & kSkinRoleGroupText) != 0);
    EXPECT_EQ(has(items, "Match disabled text"), (role->flags & kSkinRoleGroupInactive) != 0);
    EXPECT_FALSE(has(items, "Match window background"));
    // The sample's menu has the same match items after its own three.
    std::vector<std::string> sample = menu_of(*w.element_sample());
    EXPECT_TRUE(has(sample, "Edit") && has(sample, "Copy") && has(sample, "Paste"));

    // A paste recorded, then a colour away from the default matched back:
    // undo still undoes the paste.
    const std::string before_paste = surface_of(kSkinButtonText);
    clipboard_put(w, "1,2,3");
    key(w, 'V', kKeyFlagCtrl);
    EXPECT_EQ(skin_element_color_get(kSkinButtonText).word(), Color::from_rgb(1, 2, 3).word());
    items = menu_of(*w.element_list());
    EXPECT_TRUE(has(items, "Match default color"));
    w.command_send(kElementCommandMatchDefault, 0);
    EXPECT_EQ(skin_element_color_get(kSkinButtonText).word(), skin_role_default_color_get(kSkinButtonText));
    // The steps are default, paste of 1,2,3, match back to default, undo. Had the match made a
    // record of its own, undo would bring back 1,2,3 here instead of the surface from before the
    // paste.
    w.command_send(kElementUndo, 0);
    EXPECT_EQ(surface_of(kSkinButtonText), before_paste);

    // Match window background copies element 0's whole surface.
    select(w, kSkinMenuBackground);
    // The copy is checked just where the table gives the element this group flag; without it the
    // block is passed over.
    if (skin_color_role_get(kSkinMenuBackground)->flags & kSkinRoleGroupText) {
      w.command_send(kElementCommandMatchWindowBackground, 0);
      EXPECT_EQ(surface_of(kSkinMenuBackground), surface_of(kSkinWindowBackground));
    }
  });
}

TEST_F(SkinElementPageTest, UndoWithoutAChangeAndCommandsWithoutASelectionChangeNothing) {
  open_with([&](InterfaceEditorWindow& w) {
    const size_t before = editor_broadcasts().size();
    w.command_send(kElementUndo, 0);
    // Index -1 asks for no focused entry. The checks that need an empty selection run only if the
    // window then reports none.
    w.element_list()->focus_set(-1, Listbox::kReasonKey, ListFocusFlag::None);
    if (w.element_selected() < 0) {
      w.command_send(kElementCommandPaste, 0);
      w.command_send(kElementCommandMatchWindowBackground, 0);
      EXPECT_TRUE(has(menu_of(*w.element_sample()), "Reload element from skin"));
      EXPECT_FALSE(has(menu_of(*w.element_list()), "Edit element\tDbl click"));
    }
    // Compared with the count taken before the first undo, so neither the undo with an empty
    // record nor the commands without a selection may have sent a broadcast.
    EXPECT_EQ(editor_broadcasts().size(), before);
    EXPECT_FALSE(w.skin_changed());
  });
}

TEST_F(SkinElementPageTest, DefaultsCommandsStoreTheirTablesLive) {
  // One command id and the setting index and value pairs it must leave behind; a row need not name
  // everything the command stores.
  struct Case {
    int command;
    std::vector<std::pair<int, int>> values;
  };
  // The rows run in order in one window, and later rows reverse earlier ones: 1926 stores 0 for
  // the enhanced borders and 1925 stores 1, and 1004 hides the size buttons that 1003 shows again.
  // A command that stored nothing would therefore fail on the values left by the one before.
  const Case cases[] = {
      {1926, {{kSettingEnhancedBorders, 0}, {kSettingDisableMenuIcons, 1}, {kSettingNoButtonIcons, 1},
              {kSettingMenuSlide, 0}, {kSettingControlIconQuality, 0}, {kSettingAntialias3, 4}}},
      {1925, {{kSettingEnhancedBorders, 1}, {kSettingDisableMenuIcons, 0}, {kSettingMenuSlide, 1},
              {kSettingControlIconQuality, 1}, {kSettingAntialias3, 255}}},
      {1924, {{kSettingControlIconQuality, 2}, {kSettingNoButtonIcons, 0}}},
      {1004, {{kSettingShowSizeButtons, 0}, {kSettingBA_Close, 3}, {kSettingBA_Minimize, 25},
              {kSettingBA_Enlarge, 8}, {kSettingBA_Shrink, 10}}},
      {1003, {{kSettingShowSizeButtons, 1}, {kSettingBA_Minimize, 31}, {kSettingBA_Maximize, 32}}},
      {1007, {{kSettingBA_ScrollbarX1, 51}, {kSettingBA_ScrollbarX2, 47}, {kSettingBA_ScrollbarY1, 45},
              {kSettingBA_ScrollbarY2, 49}}},
      {1919, {{kSettingBA_ScrollbarX1, 59}, {kSettingBA_ScrollbarY2, 57}}},
  };
  open_with([&](InterfaceEditorWindow& w) {
    for (const Case& k : cases) {
      w.command_send(k.command, 0);
      for (const auto& [index, value] : k.values) {
        EXPECT_EQ(setting_int_get(index), value) << k.command << " setting " << index;
        // A setting may have no control in the window, which gives null. Where there is one, it
        // must show the new value at once, without the window being reopened; the antialias
        // setting is checked by its stored value alone.
        if (Control* c = w.setting_control_get(index); c && index != kSettingAntialias3) {
          Var shown;
          c->value_get(shown);
          EXPECT_EQ(shown.to_int(), value) << k.command << " control of " << index;
        }
      }
    }
    w.command_send(1927, 0);
    String faces;
    for (int index : {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace, kSettingMenubarFontFace}) {
      setting_string_get(index, &faces);
      EXPECT_STREQ(faces.c_str(), "Segoe UI,Calibri,Verdana,Tahoma,Georgia") << index;
    }
    setting_string_get(kSettingFixedControlFontFace, &faces);
    EXPECT_STREQ(faces.c_str(), "Consolas,Lucida Sans Typewriter,Lucida Console,Courier New,Courier");
  });
}

TEST_F(SkinElementPageTest, SetAllFontsPutsThePickedFaceIntoTheFourProportionalFaces) {
  // Static because the hook lambda captures nothing and can still reach a static variable.
  static std::string title;
  // The hook has to be in place before the command is sent, as it is what fills in the face and
  // presses OK in the picker.
  font_picker_window_hook_set([](FontPicker& picker) {
    char text[128] = {};
    GetWindowTextA(picker.hwnd(), text, sizeof text);
    title = text;
    picker.face->text_set("DejaVu Serif");
    picker.command_message(kCommandOk, 0);
  });
  // Kept for comparison: the command must leave the fixed-width face as it was.
  String fixed_before;
  setting_string_get(kSettingFixedControlFontFace, &fixed_before);
  open_with([&](InterfaceEditorWindow& w) {
    w.command_send(11451, 0);
    EXPECT_EQ(title, "Set All Fonts");
    String faces;
    for (int index : {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace, kSettingMenubarFontFace}) {
      setting_string_get(index, &faces);
      EXPECT_STREQ(faces.c_str(), "DejaVu Serif") << index;
    }
    setting_string_get(kSettingFixedControlFontFace, &faces);
    EXPECT_TRUE(faces.equals(fixed_before));
  });
  // The hook outlives the test unless it is cleared, and would then answer pickers opened by later
  // tests.
  font_picker_window_hook_set(nullptr);
}

// The family fontconfig gives for "sans-serif" on this machine.
std::string desktop_sans_family() {
  // The face name comes from the font selected into a device context, so a memory context is
  // enough and no window is needed.
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, VARIABLE_PITCH, "sans-serif");
  HGDIOBJ old = SelectObject(dc, font);
  char family[256] = "";
  gdi_font_family_get(dc, family, sizeof family);
  // The old font goes back first, because a font must not be deleted while it is selected into a
  // context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return family;
}

TEST_F(SkinElementPageTest, LoadFamiliarSkinAsksThenLoadsItOrTheDefaultSkinAndSetsTheDesktopsFace) {
  global_folder_set(path_string(global_));
  const std::string sans = desktop_sans_family();
  ASSERT_FALSE(sans.empty());
  // The defaults are applied before the background is read, so the expected value of the third
  // case comes from the default skin and not from a colour typed in here.
  skin_defaults_apply();
  const std::string default_background = surface_of(kSkinWindowBackground);
  constexpr char kMarkerFaces[] = "Marker Face";
  struct Case {
    const char* name;
    bool yes;
    bool familiar_present;
    std::string background;  // element 0 afterwards ("" = left as it was)
  };
  const Case cases[] = {
      {"answered no", false, true, ""},
      {"familiar skin present", true, true, "10,20,30"},
      {"familiar skin missing: the default skin", true, false, default_background},
  };
  // Static for the capture-free hook below; each case sets it before its window opens.
  static bool answer_yes;
  user_test_message_box_answer_set([](const std::u16string& caption, const std::u16string& text, UINT type) {
    boxes_seen().push_back({caption, text, type});
    return answer_yes ? IDYES : IDNO;
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer_yes = c.yes;
    const std::string air = global_file("Air.skin");
    // The file is removed on each pass, otherwise the one written for the second case would still
    // be found by the third, which needs it missing.
    std::remove(air.c_str());
    if (c.familiar_present) file_write(air, "[Colors]\r\nWindowBackground=10,20,30\r\n");
    // A marker colour that differs from 10,20,30, so that "left as it was" and "loaded" can be
    // told apart.
    skin_color_set(kSkinWindowBackground, Color::from_rgb(0x12, 0x34, 0x56));
    const std::string marked = surface_of(kSkinWindowBackground);
    Var marker;
    marker.set_cstr(kMarkerFaces);
    for (int index : {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace, kSettingMenubarFontFace})
      setting_store(index, marker, 0);
    skin_name_set("Before.skin");
    open_with([&](InterfaceEditorWindow& w) {
      // Opening the window may have recorded boxes and broadcasts of its own; clearing them leaves
      // just what the command causes.
      boxes_seen().clear();
      editor_broadcasts().clear();
      w.command_send(1803, 0);
      ASSERT_EQ(boxes_seen().size(), 1u);
      EXPECT_EQ(boxes_seen()[0].caption, u"Load Familiar Skin");
      EXPECT_EQ(boxes_seen()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
      const bool told = std::any_of(editor_broadcasts().begin(), editor_broadcasts().end(),
                                    [](const Broadcast& b) { return b.wparam == kBroadcastSkinChanged; });
      String faces;
      if (!c.yes) {
        EXPECT_EQ(surface_of(kSkinWindowBackground), marked);
        EXPECT_FALSE(told);
        setting_string_get(kSettingControlFontFace, &faces);
        EXPECT_STREQ(faces.c_str(), kMarkerFaces);
        // Leaves the lambda and not the loop, so the next case still runs.
        return;
      }
      EXPECT_EQ(surface_of(kSkinWindowBackground), c.background);
      EXPECT_TRUE(told);
      // Two truth values are compared: with the familiar file present the name must be "Air.skin",
      // and without it the name must be something else.
      EXPECT_EQ(std::string(skin_name_get().c_str()) == "Air.skin", c.familiar_present) << skin_name_get().c_str();
      for (int index :
           {kSettingControlFontFace, kSettingCaptionFontFace, kSettingMenuFontFace, kSettingMenubarFontFace}) {
        setting_string_get(index, &faces);
        // The desktop's face replaces the marker in both "yes" cases, whether the familiar skin or
        // the default one was loaded.
        EXPECT_EQ(faces.c_str(), sans) << index;
        Var shown;
        if (Control* control = w.setting_control_get(index)) {
          control->value_get(shown);
          EXPECT_EQ(shown.to_string().c_str(), sans) << "control of " << index;
        }
      }
      // The skin is written: "settings.ini" holds the loaded colour.
      String stored;
      ASSERT_TRUE(ini_string_get(&stored, "Colors", "WindowBackground", settings_ini_path_get()));
      EXPECT_EQ(std::string(stored.c_str()), c.background);
    });
  }
}

}  // namespace
