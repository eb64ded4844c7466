// The interface editor's setting pages headless: every declared setting
// with a category and a form gets its control of the kind its form
// describes, on the page of its category, in page order; the tree reads in
// its fixed order; values go into the controls as shown (percentages,
// seconds) and come back as stored, live, with one broadcast per change;
// loading stores nothing; a password stays masked and is only ever written
// encrypted.
#include <cstring>

#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/forms/tw_form_builder.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "skin_editor/tests/editor_test_support.h"
#include "storage/tw_ini.h"
#include "storage/tw_settings_index.h"

namespace {

// The control kind the first value-editing statement of a form names.
ControlType kind_of_form(const char* form) {
  struct Word {
    const char* word;
    ControlType type;
  };
  constexpr Word kWords[] = {{"checkbox {", ControlType::Checkbox}, {"combo {", ControlType::Combobox},
                             {"edit {", ControlType::Editbox},      {"glyph {", ControlType::GlyphCombobox},
                             {"scroll {", ControlType::Scrollbar}};
  const char* first = nullptr;
  ControlType type = ControlType::Root;
  for (const Word& w : kWords) {
    const char* at = std::strstr(form, w.word);
    // A keyword at the start or after a statement's end.
    while (at && at != form && at[-1] != ' ' && at[-1] != ';') at = std::strstr(at + 1, w.word);
    if (at && (!first || at < first)) {
      first = at;
      type = w.type;
    }
  }
  return type;
}

std::string ini_value(const char* key) {
  String value;
  if (!ini_string_get(&value, "Tarnwick", key, settings_ini_path_get())) return "-";
  return value.c_str();
}

using SettingPagesTest = EditorTest;

TEST_F(SettingPagesTest, EverySettingGetsTheControlItsFormDescribes) {
  open_with([](InterfaceEditorWindow& w) {
    int with_control = 0;
    for (int i = 0; i < settings_count(); ++i) {
      const Tarnwick_Setting* s = setting_find(i);
      Control* c = w.setting_control_get(i);
      if (!s->category || !*s->category || !*s->description) {
        EXPECT_EQ(c, nullptr) << s->key;
        continue;
      }
      EXPECT_NE(c, nullptr) << s->key;
      if (!c) continue;
      ++with_control;
      EXPECT_EQ(c->type(), kind_of_form(s->description)) << s->key;
      EXPECT_EQ(std::string(c->balloon().title.c_str()), s->display_name) << s->key;
      // On the page of its category.
      const SettingPage* page = w.page_get(s->category);
      ASSERT_NE(page, nullptr) << s->key;
      EXPECT_GE(page->form->control_index(c), 0) << s->key;
    }
    EXPECT_GT(with_control, 100);
    for (int i : {kSettingSMTP_POP3_Server, kSettingSMTP_POP3_Port, kSettingSMTP_POP3_UserName,
                  kSettingSMTP_POP3_Password})
      EXPECT_EQ(w.setting_control_get(i), nullptr);
    EXPECT_EQ(w.setting_control_get(-1), nullptr);
    EXPECT_EQ(w.setting_control_get(settings_count()), nullptr);

    // Page order: the font size comes before the font face on its page.
    const SettingPage* font = w.page_get("Controls\\Font");
    ASSERT_NE(font, nullptr);
    EXPECT_LT(font->form->control_index(w.setting_control_get(kSettingControlFontSize)),
              font->form->control_index(w.setting_control_get(kSettingControlFontFace)));
    // The password is masked.
    auto* password = dynamic_cast<Editbox*>(w.setting_control_get(kSettingSMTP_Password));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->is_password());
    // The spell checker's page has the window position choice.
    ASSERT_NE(w.window_position_combobox(), nullptr);
    EXPECT_GE(w.page_get("Spell Checker")->form->control_index(w.window_position_combobox()), 0);
  });
}

TEST_F(SettingPagesTest, TheTreeKeepsItsFixedOrderAndAppendsTheOthers) {
  open_with([](InterfaceEditorWindow& w) {
    TreeControl& tree = w.tree_pages()->tree;
    auto children = [&](const char16_t* path) {
      std::vector<std::string> names;
      TreeControlBranch* parent = path ? tree.path_find(path, TreePathFlag::None) : nullptr;
      if (path && !parent) return names;
      for (TreeControlBranch* b = tree.first_in_all(); b; b = b->next_in_all) {
        if (b->parent == parent) names.push_back(editor_narrow(b->name));
      }
      return names;
    };
    EXPECT_EQ(children(nullptr), (std::vector<std::string>{"Skin", "Controls", "Windows", "Menus", "Balloon Help",
                                                           "Sound", "Spell Checker", "Networking"}));
    EXPECT_EQ(children(u"Controls"), (std::vector<std::string>{"Buttons", "Comboboxes", "Editboxes", "Font",
                                                               "Groupboxes", "Scrollbars", "Tables", "Tree"}));
    EXPECT_EQ(children(u"Windows"), (std::vector<std::string>{"Caption", "Menu Bar", "Toolbar"}));
    EXPECT_EQ(children(u"Windows\\Caption"), (std::vector<std::string>{"Buttons"}));
    EXPECT_EQ(children(u"Skin"), (std::vector<std::string>{"Options"}));
    EXPECT_EQ(children(u"Networking"), (std::vector<std::string>{"DNS", "SMTP"}));
  });
}

TEST_F(SettingPagesTest, ValuesShowAsTheyAreEditedAndStoreBack) {
  Var v;
  v.set_double(0.5);
  setting_store(kSettingToolbarHeight, v, 0);
  v.set_int(5000);
  setting_store(kSettingDNS_Timeout, v, 0);
  editor_broadcasts().clear();
  open_with([&](InterfaceEditorWindow& w) {
    // Loading stores nothing and tells nobody.
    EXPECT_TRUE(editor_broadcasts().empty());
    auto* bar = dynamic_cast<Scrollbar*>(w.setting_control_get(kSettingToolbarHeight));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->position, 50);
    EXPECT_EQ(bar->default_value().to_int(), 25);
    Var seen;
    w.setting_control_get(kSettingDNS_Timeout)->value_get(seen);
    EXPECT_EQ(seen.to_double(), 5.0);
    EXPECT_FALSE(w.changes_pending());

    // The bar moved to 60 stores 0.6, once.
    Var moved;
    moved.set_int(60);
    bar->value_set(moved);
    EXPECT_DOUBLE_EQ(setting_double_get(kSettingToolbarHeight), 0.6);
    EXPECT_EQ(stores_of(kSettingToolbarHeight), 1);
    EXPECT_TRUE(w.changes_pending());

    // Seven typed seconds store 7000 milliseconds.
    type_into(w, kSettingDNS_Timeout, "7");
    EXPECT_EQ(setting_int_get(kSettingDNS_Timeout), 7000);
    EXPECT_EQ(ini_value("DNS_Timeout"), "7000");

    // A check box clicked flips the setting, live, once.
    const bool was = setting_bool_get(kSettingCBIgnoreWheel);
    click_on(w, kSettingCBIgnoreWheel);
    EXPECT_NE(setting_bool_get(kSettingCBIgnoreWheel), was);
    EXPECT_EQ(stores_of(kSettingCBIgnoreWheel), 1);

    // A list storing ids shows the entry of the stored id, and the entry
    // chosen stores its id.
    auto* look = dynamic_cast<Combobox*>(w.setting_control_get(kSettingBorderlessCheckboxes));
    ASSERT_NE(look, nullptr);
    Var shown;
    look->value_get(shown);
    EXPECT_EQ(shown.to_int(), 2);
    look->selection_change_begin(1);
    look->entry_choose(0);
    look->selection_change_end(1);
    EXPECT_EQ(setting_int_get(kSettingBorderlessCheckboxes), 0);
    EXPECT_EQ(ini_value("BorderlessCheckboxes"), "0");
    pump();
  });
}

// The password goes to "settings.ini" only encrypted, and the editor's
// snapshot of it never reaches a file.
TEST_F(SettingPagesTest, APasswordIsWrittenOnlyEncrypted) {
  open_with([&](InterfaceEditorWindow& w) {
    type_into(w, kSettingSMTP_Password, "s3cret");
    String value;
    setting_string_get(kSettingSMTP_Password, &value);
    EXPECT_EQ(std::string(value.c_str()), "s3cret");
    const std::string stored = ini_value("SMTP_Password");
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_NE(stored, "-");
    w.command_send(kEditorCommandUndoAll, 0);
  });
  String value;
  setting_string_get(kSettingSMTP_Password, &value);
  EXPECT_EQ(std::string(value.c_str()), "");
}

}  // namespace
