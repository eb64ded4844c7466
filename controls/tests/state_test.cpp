// Saved control state: a window's controls saved to an INI store in a
// temporary folder and restored into a new window, byte for byte; escaped
// values; the password only in the encrypted form and the file private to
// the user; the font-size step kept in its range; the window's sections.
#include <string>
#include <vector>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "controls/tests/controls_test_support.h"
#include "controls/tree/tw_tree.h"
#include "core/tw_codepage_convert.h"
#include "storage/tw_ini.h"

namespace {

class ControlStateTest : public WindowTest {
 protected:
  std::string ini_path(const char* name) { return root_ + "/" + name; }
  // The writing flag decides the direction of every later exchange: true saves the controls to the
  // file, false loads them from it. The keys land in section "S" or in sections below it.
  IniStore store_on(const std::string& path, bool writing) {
    IniStore store;
    store.file_set(path_string(path));
    store.writing = writing;
    store.section_set("S");
    return store;
  }
};

Var bool_var(bool on) {
  Var v;
  v.set_bool(on);
  return v;
}

Var int_var(int value) {
  Var v;
  v.set_int(value);
  return v;
}

Var text_var(const char* text) {
  Var v;
  v.set_cstr(text);
  return v;
}

// The text is held twice, narrow and widened through code page 1252, so both forms agree. The data
// number is what a combobox of kind Data uses as its value.
ListboxEntry entry_of(const char* text, int data) {
  ListboxEntry e;
  e.text = text;
  string_to_wide(e.text, &e.text_wide, 1252);
  e.data = data;
  return e;
}

// The main window's project controls: the two folders, the switches, the
// FTP account and the remote path.
struct ProjectPane : Window {
  Editbox source;
  Editbox target;
  CheckboxControl switches[6];
  PickerCombobox server;
  Combobox port;
  Combobox encryption;
  Editbox user;
  Editbox password;
  Editbox remote;

  ProjectPane() {
    static const char* const kSwitchKeys[6] = {"MinifyHTML", "MinifyCSS", "DulmImages",
                                               "DulmCSS",    "DulmScripts", "Redulm"};
    // Setting even an empty wide text puts these three fields into wide form, as the paths stored
    // later contain characters no single code page holds together.
    for (Editbox* path : {&source, &target, &remote}) path->text_set_wide(u"");
    source.storage_init("SourcePath", Var());
    target.storage_init("TargetPath", Var());
    // The first five switches default to on and only the last, Redulm, to off.
    for (int i = 0; i < 6; ++i) switches[i].storage_init(kSwitchKeys[i], bool_var(i < 5));
    server.storage_init("Server", Var());
    server.length_limit = 256;
    port.numeric_set(0, 65535);
    port.input_kind_set(InputKind::Digits);
    port.length_limit = 5;
    port.list.entries.push_back(entry_of("21", 0));
    port.storage_init("Port", text_var("21"));
    encryption.combo_flags.add(ComboFlag::NotEditable);
    // The value of this combobox is the entry's data, not its text: 2 stands for "Required", the
    // third entry.
    encryption.kind = ComboKind::Data;
    const char* modes[] = {"Disabled", "Optional", "Required", "Certified"};
    for (int i = 0; i < 4; ++i) encryption.list.entries.push_back(entry_of(modes[i], i));
    encryption.storage_init("Encryption", int_var(0));
    user.storage_init("User", Var());
    user.length_limit = 256;
    password.password_set();
    password.length_limit = 256;
    password.storage_init("Password", Var());
    remote.storage_init("RemotePath", Var());
    std::vector<Control*> all = controls();
    for (Control* c : all) c->window_set(this);
    // Must come after the storage_init calls, because each control is reset to the default it was
    // given there.
    controls_restore_defaults();
  }

  // The order is relied on by index in values(): 0 and 1 are the folders, 2 to 7 the switches, 8
  // the server, 9 the port, 10 the encryption, 11 the user, 12 the password, 13 the remote path.
  // Inserting a control in the middle shifts the indices the test uses.
  std::vector<Control*> controls() {
    std::vector<Control*> all{&source, &target};
    for (CheckboxControl& s : switches) all.push_back(&s);
    for (Control* c : std::initializer_list<Control*>{&server, &port, &encryption, &user, &password, &remote}) {
      all.push_back(c);
    }
    return all;
  }

  void controls_restore_defaults() {
    for (Control* c : controls()) c->value_reset();
  }

  // Every control's value, as bytes.
  std::vector<std::string> values() {
    std::vector<std::string> out;
    for (Control* c : controls()) {
      Var v;
      c->value_get(v);
      String s;
      v.format_into(&s);
      // The length is passed along so that the comparison covers all bytes, zeros included; an
      // empty String may have no buffer, hence the literal.
      out.emplace_back(s.data ? s.data : "", s.length);
    }
    return out;
  }
  void moved() override {}
  void size_changed(int, int) override {}
};

TEST_F(ControlStateTest, TheProjectControlsComeBackByteForByteAndThePasswordOnlyEncrypted) {
  std::string first = ini_path("first.ini");
  std::string second = ini_path("second.ini");
  std::vector<std::string> saved;
  {
    ProjectPane pane;
    // A new project: five switches on, Redulm off, port 21, no encryption.
    EXPECT_EQ(pane.values()[2], "1");
    EXPECT_EQ(pane.values()[7], "0");
    EXPECT_STREQ(pane.port.text.c_str(), "21");
    EXPECT_STREQ(pane.encryption.text.c_str(), "Disabled");

    // Each value differs from its default, so a field that was not restored cannot pass by chance.
    // The emoji takes two UTF-16 units and four bytes in the file, and the password contains a
    // byte above 0x7F.
    pane.source.text_set_wide(u"C:\\home\\ann\\Sit\u00E9 \U0001F30D");
    pane.target.text_set_wide(u"C:\\home\\ann\\\u0444\u0430\u0439\u043B\u044B");
    pane.switches[1].checked_set(false);
    pane.switches[5].checked_set(true);
    pane.server.text_set("ftp.example.org");
    pane.port.text_set("2121");
    pane.encryption.value_set(int_var(2));
    pane.user.text_set("ann");
    pane.password.text_set("s3cr\xE9t pass");
    pane.remote.text_set_wide(u"/www/d\u00E9j\u00E0");
    // Taken before the exchange, and the block then destroys the pane, so that what comes back
    // later can only have come from the file.
    saved = pane.values();
    IniStore store = store_on(first, true);
    pane.state_exchange(store, StateExchangeFlag::Values);
  }
  std::string text = file_text(first);
  EXPECT_EQ(text.find("s3cr"), std::string::npos);
  // A stored password starts with the byte 0xFF and the digit 0. The literal is split in two
  // because a hex escape takes all hex digits that follow, and "\xFF0" would be read as one number
  // too large for a char.
  EXPECT_NE(text.find("Password=\xFF" "0"), std::string::npos);
  EXPECT_EQ(file_mode(first), 0600);
  EXPECT_NE(text.find("[S\\States]"), std::string::npos);
  EXPECT_NE(text.find("SourcePath=C:\\home\\ann\\Sit\xC3\xA9 \xF0\x9F\x8C\x8D"), std::string::npos);

  ProjectPane rebuilt;
  // Guards the test itself: the new pane must differ from the saved state before reading, or the
  // equality below would prove nothing.
  EXPECT_NE(rebuilt.values(), saved);
  IniStore reading = store_on(first, false);
  rebuilt.state_exchange(reading, StateExchangeFlag::Values);
  EXPECT_EQ(rebuilt.values(), saved);
  EXPECT_STREQ(rebuilt.password.text.c_str(), "s3cr\xE9t pass");
  EXPECT_STREQ(rebuilt.encryption.text.c_str(), "Required");
  IniStore again = store_on(second, true);
  rebuilt.state_exchange(again, StateExchangeFlag::Values);
  // Writing out what was read must give the same file, byte for byte. This includes the password
  // entry, so its stored form may not change from one save to the next.
  EXPECT_EQ(file_text(second), text);
}

TEST_F(ControlStateTest, AWindowWithOneControlOfEachClassSavesAndRestores) {
  struct Every : Window {
    ButtonControl button;
    CheckboxControl check;
    RadioControl radio;
    Editbox narrow;
    Editbox wide;
    TextControl label;
    Listbox list;
    Combobox combo;
    GlyphCombobox glyphs;
    Scrollbar bar;
    SplitterBar split;
    Groupbox group;
    TableControl table;
    TreeControl tree;
    SpacerControl spacer;
    // The order must match the names in the constructor, which are handed out by a running index:
    // fifteen of each.
    std::vector<Control*> all() {
      return {&button, &check, &radio, &narrow, &wide, &label, &list, &combo,
              &glyphs, &bar,   &split, &group,  &table, &tree, &spacer};
    }
    Every() {
      const char* names[] = {"Button", "Check", "Radio", "Narrow", "Wide",  "Label", "List", "Combo",
                             "Glyphs", "Bar",   "Split", "Group",  "Table", "Tree",  "Spacer"};
      int i = 0;
      for (Control* c : all()) {
        c->name_set(names[i++]);
        c->window_set(this);
      }
      wide.text_set_wide(u"");
      // The list's value is its set of checked entries, which is why setting it to "green" later
      // checks that entry.
      list.value_kind = ListValueKind::CheckedEntries;
      list.init_check_list();
      for (const char* t : {"red", "green", "blue"}) list.entries.push_back(entry_of(t, 0));
      combo.list.entries.push_back(entry_of("first", 1));
      bar.maximum = 100;
      // The option brings the checkbox's font-size step into the exchange; the test sets the step
      // to 2 and expects it back.
      check.options_set(ControlOption::FontSizeMenu, true);
      // The lambda is called on the spot and only builds the default, 0.5. It differs from the 0.3
      // set later, so a position that was not restored would show.
      split.default_value_set([] {
        Var v;
        v.set_double(0.5);
        return v;
      }());
    }
    void moved() override {}
    void size_changed(int, int) override {}
  };
  std::string path = ini_path("every.ini");
  std::vector<std::string> before;
  auto values_of = [](Every& w) {
    std::vector<std::string> out;
    for (Control* c : w.all()) {
      Var v;
      c->value_get(v);
      String s;
      v.format_into(&s);
      out.emplace_back(s.data ? s.data : "", s.length);
    }
    return out;
  };
  {
    Every w;
    w.button.text_set("Go");
    w.check.checked_set(true);
    w.radio.checked_set(true);
    w.narrow.text_set("caf\xE9");
    w.wide.text_set_wide(u"\U0001D11E clef");
    w.list.value_set(text_var("green"));
    w.combo.text_set("typed");
    w.glyphs.value_set(int_var(12));
    w.bar.value_set(int_var(40));
    w.split.fraction_set(0.3);
    w.check.size_class_set(2, false);
    w.tree.branch_add("Folders", nullptr, BranchAddFlag::None, nullptr);
    w.tree.branch_add("Inner", w.tree.child_find_narrow("Folders", nullptr), BranchAddFlag::None, nullptr);
    before = values_of(w);
    IniStore store = store_on(path, true);
    w.state_exchange(store, StateExchangeFlag::Values);
  }
  Every back;
  IniStore store = store_on(path, false);
  back.state_exchange(store, StateExchangeFlag::Values);
  EXPECT_EQ(values_of(back), before);
  // The position and the size step are checked directly on the controls, besides the comparison of
  // the formatted values.
  EXPECT_DOUBLE_EQ(back.split.fraction, 0.3);
  EXPECT_EQ(back.check.size_class_get(), 2);
}

TEST_F(ControlStateTest, EscapedValuesAndTheFontSizeStepAreKeptInShape) {
  std::string path = ini_path("escaped.ini");
  Editbox multi;
  multi.edit_options.add(EditOption::MultiLine);
  multi.edit_options2.add(EditOption2::CrLfBreaks);
  multi.name_set("Notes");
  // Escaping keeps a value with line breaks on one line of the file: CR becomes \0D, LF becomes
  // \0A and a backslash is doubled, so the value is stored as a\0D\0Ab\\c. Unescaped, the break
  // would end the entry after "a".
  multi.options_set(ControlOption::ValueEscaped, true);
  multi.text_set("a\r\nb\\c");
  IniStore store = store_on(path, true);
  EXPECT_TRUE(multi.value_exchange(store));
  EXPECT_NE(file_text(path).find("Notes=a\\0D\\0Ab\\\\c\r\n"), std::string::npos);
  // Emptied first, so that the text found afterwards must have been read from the file.
  multi.text_set("");
  store.writing = false;
  EXPECT_TRUE(multi.value_exchange(store));
  EXPECT_STREQ(multi.text.c_str(), "a\r\nb\\c");

  // Without escaping, a value is kept as it stands.
  Editbox plain;
  plain.name_set("Plain");
  plain.text_set("back\\slash");
  store.writing = true;
  plain.value_exchange(store);
  EXPECT_NE(file_text(path).find("Plain=back\\slash\r\n"), std::string::npos);

  // A font-size step typed into the file by hand comes back in range.
  CheckboxControl zoomed;
  zoomed.name_set("Zoom");
  zoomed.options_set(ControlOption::FontSizeMenu, true);
  struct Case {
    const char* stored;
    int step;
  };
  // The step is limited to -2 up to 3 on reading: 7 comes back as 3, -5 as -2, and 1 is unchanged.
  // Its key is the control's name followed by "_FS".
  for (Case c : {Case{"7", 3}, Case{"-5", -2}, Case{"1", 1}}) {
    ini_string_set("S", "Zoom_FS", c.stored, path_string(path));
    store.writing = false;
    zoomed.options_exchange(store);
    EXPECT_EQ(zoomed.size_class_get(), c.step) << c.stored;
  }
  // A control without a name takes part in neither exchange.
  Editbox nameless;
  EXPECT_FALSE(nameless.value_exchange(store));
  EXPECT_FALSE(nameless.options_exchange(store));
  // value_exchange_as keeps the value under another name for the call.
  nameless.text_set("as");
  store.writing = true;
  EXPECT_TRUE(nameless.value_exchange_as(store, "Other"));
  // The borrowed name is gone after the call, so the control is again left out of ordinary
  // exchanges.
  EXPECT_TRUE(nameless.name().is_empty());
  EXPECT_NE(file_text(path).find("Other=as\r\n"), std::string::npos);
  // options_exchange_as does the same for the options: a splitter's
  // position under a name of the caller's, read back into another one.
  SplitterBar split;
  split.fraction_set(0.3);
  store.writing = true;
  EXPECT_TRUE(split.options_exchange_as(store, "Splitter"));
  EXPECT_TRUE(split.name().is_empty());
  EXPECT_NE(file_text(path).find("Splitter="), std::string::npos);
  SplitterBar back;
  store.writing = false;
  EXPECT_TRUE(back.options_exchange_as(store, "Splitter"));
  EXPECT_DOUBLE_EQ(back.fraction, 0.3);
  EXPECT_TRUE(back.name().is_empty());
}

TEST_F(ControlStateTest, APasswordThatCannotBeReadLeavesTheDefaultAndIsKeptUntilReplaced) {
  std::string path = ini_path("secret.ini");
  Editbox secret;
  secret.password_set();
  secret.storage_init("Password", text_var(""));
  // Saved once in the normal way, so that the entries put into the file below replace an existing
  // password.
  secret.text_set("hunter2");
  IniStore store = store_on(path, true);
  EXPECT_TRUE(secret.value_exchange(store));
  // Typed into the file by hand, without the marker: read as it stands.
  ini_string_set("S", "Password", "typed", path_string(path));
  store.writing = false;
  EXPECT_TRUE(secret.value_exchange(store));
  EXPECT_STREQ(secret.text.c_str(), "typed");
  // Marked but damaged (or stored with another user's key): the default,
  // and the stored text is written back as it stands while the field still
  // shows nothing, so that the file does not change.
  ini_string_set("S", "Password", "\xFF" "0ZZ", path_string(path));
  // The return value is not checked here; what counts is that the field falls back to its default
  // and remembers that the stored secret could not be read.
  secret.value_exchange(store);
  EXPECT_STREQ(secret.text.c_str(), "");
  EXPECT_TRUE(secret.stored_secret_unreadable());
  store.writing = true;
  secret.value_exchange(store);
  EXPECT_NE(file_text(path).find("Password=\xFF" "0ZZ\r\n"), std::string::npos);
  // A password typed replaces it, encrypted.
  secret.text_set("fresh");
  secret.value_exchange(store);
  // Both must be absent: the damaged text, because a new password has replaced it, and the new
  // password itself, because it may appear only encrypted.
  EXPECT_EQ(file_text(path).find("0ZZ"), std::string::npos);
  EXPECT_EQ(file_text(path).find("fresh"), std::string::npos);
  store.writing = false;
  secret.value_exchange(store);
  EXPECT_STREQ(secret.text.c_str(), "fresh");
  // Reading a good entry clears the mark, so the old damaged text can no longer be written back.
  EXPECT_FALSE(secret.stored_secret_unreadable());
  // An empty password is stored empty.
  secret.text_set("");
  store.writing = true;
  secret.value_exchange(store);
  EXPECT_NE(file_text(path).find("Password=\r\n"), std::string::npos);
}

TEST_F(ControlStateTest, TheWindowsSectionsFollowTheFlags) {
  // Stands in for a file and notes, in order, which sections are entered and which names are
  // exchanged. Returning false from exchange tells the caller that no value was supplied, while
  // true from enter lets it go on into the section.
  struct Recording : VarStore {
    std::vector<std::string> entered;
    std::vector<std::string> names;
    bool exchange(const char* name, Var&) override {
      names.push_back(name);
      return false;
    }
    bool enter(const char* part) override {
      entered.push_back(part);
      return true;
    }
  };
  struct Plain : Window {
    Editbox box;
    Plain() {
      box.name_set("Box");
      box.window_set(this);
    }
    void moved() override {}
    void size_changed(int, int) override {}
  } w;
  Recording skip_window;
  // With the window's own part and its position skipped and Values not asked for, only "Controls"
  // remains.
  w.state_exchange(skip_window, StateExchangeFlag::SkipOwn | StateExchangeFlag::SkipPosition);
  EXPECT_EQ(skip_window.entered, (std::vector<std::string>{"Controls"}));
  Recording all;
  all.writing = true;
  w.state_exchange(all, StateExchangeFlag::Values);
  // The order is part of the check: the window's own section, the controls' options, then their
  // values under "States", the section in which the first test finds the saved values.
  EXPECT_EQ(all.entered, (std::vector<std::string>{"Window", "Controls", "States"}));
  EXPECT_NE(std::find(all.names.begin(), all.names.end(), "Box"), all.names.end());
  Recording flat;
  // Flat drops the sections but not the exchange: nothing is entered, yet "Box" is still asked
  // for, directly in the caller's current section.
  w.state_exchange(flat, StateExchangeFlag::Flat | StateExchangeFlag::Values | StateExchangeFlag::SkipOwn |
                             StateExchangeFlag::SkipPosition);
  EXPECT_TRUE(flat.entered.empty());
  EXPECT_NE(std::find(flat.names.begin(), flat.names.end(), "Box"), flat.names.end());
}

}  // namespace
