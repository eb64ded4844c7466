// The form builder: the control list, the containers, the arrange list, the
// factories, the standard button row and reading the controls back.
#include "controls/forms/tw_form_builder.h"

#include <new>

#include "controls/button/tw_button.h"
#include "controls/button/tw_checkbox.h"
#include "controls/editbox/tw_combobox.h"
#include "controls/editbox/tw_editbox.h"
#include "controls/host/tw_control_host.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "controls/scrollbar/tw_scrollbar.h"
#include "controls/table/tw_table.h"
#include "core/tw_codepage_convert.h"
#include "window/tw_window_commands.h"
#include "draw/tw_picture_globals.h"

namespace {

// Stands in while no tools are installed, so callers of form_tools need no null check. Where a
// tool's create call yields null, the field factories below build a plain control instead.
FormTools g_form_tools_empty;
FormTools* g_form_tools = nullptr;

// The caption with every backtick removed (the balloon title of a button).
String form_caption_plain(const char* caption) {
  String out;
  for (const char* p = caption ? caption : ""; *p; ++p) {
    if (*p != '`') out.append_char(*p);
  }
  return out;
}

}  // namespace

FormTools& form_tools() { return g_form_tools ? *g_form_tools : g_form_tools_empty; }
// The pointer is kept without taking ownership, so the tools object must live as long as forms may
// use it; null goes back to the empty tools.
void form_tools_set(FormTools* tools) { g_form_tools = tools; }

namespace {
FormTextureMaker g_form_texture_maker = nullptr;
}  // namespace

// A maker set here is used by texture_add; with null, or when the maker returns null, texture_add
// puts in a PlainControl.
void form_texture_maker_set(FormTextureMaker maker) { g_form_texture_maker = maker; }

FormBuilder::FormBuilder() = default;

FormBuilder::~FormBuilder() { clear(); }

// A null or empty name finds nothing, and controls without an identifier are passed over. When two
// controls share an identifier, the one created first is returned.
Control* FormBuilder::control_find(const char* name) {
  if (!name || !*name) return nullptr;
  for (Control* c : controls) {
    if (c->identifier().length > 0 && c->identifier().equals_cstr(name)) return c;
  }
  return nullptr;
}

// Takes the form apart in two passes: living controls are hidden and detached from their window
// along with their subcontrols, and after that they are deleted. The form therefore owns what was
// given to add, including an existing groupbox passed to groupbox_add.
void FormBuilder::clear() {
  focus_control = nullptr;
  for (Control* c : controls) {
    // The list may still hold pointers to controls destroyed elsewhere, so each one is checked
    // before it is touched.
    if (!Control::is_alive(c)) continue;
    c->display_set(false);
    for (Control* sub : c->subcontrols()) {
      if (Control::is_alive(sub)) sub->window_detach();
    }
    c->window_detach();
  }
  // Last created first: members of a container go before their container.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    // Checked again here, because deleting one control may have taken others in the list with it.
    if (Control::is_alive(*it)) delete *it;
  }
  // controls and results run in parallel, so they must be emptied together; the arrange list and
  // the open containers refer to controls that are now gone.
  controls.clear();
  arrange.clear();
  results.clear();
  containers.clear();
}

// Without a host the control stays unattached, so a form can be filled before it has a window.
void FormBuilder::attach(Control* control) {
  if (host_ && control->window() != host_) control->window_set(host_);
}

void FormBuilder::arrange_entry_add(Control* control, FlagWord<LayoutFlag> flags) { arrange.entry_add(control, flags); }

// The factories hand their control to this method. It gets an index in controls, a result slot of
// the same index, a window if there is a host, and then a place: in the innermost open container,
// or in the arrange list when none is open. Null is returned untouched and takes no index.
Control* FormBuilder::add(Control* control, FlagWord<LayoutFlag> flags) {
  if (!control) return nullptr;
  controls.push_back(control);
  results.emplace_back();
  attach(control);
  if (!containers.empty()) {
    ContainerEntry& entry = containers.back();
    switch (entry.kind) {
      case kContainerGroup:
        static_cast<Groupbox*>(entry.object)->control_add(control, flags);
        break;
      case kContainerDrawer:
        if (entry.object) {
          form_tools().drawer_control_add(entry.object, entry.extra, control, flags);
        } else {
          // No drawers in this build: the folder's controls stand in the form.
          arrange_entry_add(control, flags);
          control_added(control, flags);
        }
        break;
      // The control and its flags are handed to the checkbox as a dependent; the form's own
      // arrange list gets no entry for it.
      case kContainerCheckbox:
        static_cast<CheckboxControl*>(entry.object)
            ->dependents_add({ControlPosition(control, flags), ControlPosition()});
        break;
      default:
        break;
    }
    return control;
  }
  // NotArranged keeps the control owned and indexed but without a place in the layout. The test is
  // reached only with no container open; inside one, the flag is merely passed along.
  if (flags.has(LayoutFlag::NotArranged)) return control;
  arrange_entry_add(control, flags);
  control_added(control, flags);
  return control;
}

// ---- Factories ----

ButtonControl* FormBuilder::button_add(FlagWord<LayoutFlag> flags, const char* caption) {
  // large_buttons is read when the button is made, so the marked divider, marked spacer or plain
  // groupbox that turns it on must come before the button. The balloon title is the caption
  // without backticks: "`Open" gives "Open".
  auto* b = new ButtonControl();
  b->text_set(caption ? caption : "");
  if (large_buttons) b->font_choice_edit().scale = kFormScaleBig;
  b->balloon_edit().title = form_caption_plain(caption);
  add(b, flags);
  return b;
}

ButtonControl* FormBuilder::button_add_picture(FlagWord<LayoutFlag> flags, const char* caption, Picture* picture) {
  ButtonControl* b = button_add(flags, caption);
  b->picture.set_borrowed(picture);
  return b;
}

// Leaves commands.main at its default for callers that want their own; ok_button_add sets
// kCommandOk on top.
ButtonControl* FormBuilder::ok_button_add_plain(FlagWord<LayoutFlag> flags) {
  return button_add_picture(flags, "OK", &g_picture_ok);
}

ButtonControl* FormBuilder::ok_button_add(FlagWord<LayoutFlag> flags) {
  ButtonControl* b = ok_button_add_plain(flags);
  b->commands.main = kCommandOk;
  return b;
}

ButtonControl* FormBuilder::cancel_button_add_plain(FlagWord<LayoutFlag> flags) {
  return button_add_picture(flags, "Cancel", &g_picture_cancel);
}

ButtonControl* FormBuilder::cancel_button_add(FlagWord<LayoutFlag> flags) {
  ButtonControl* b = cancel_button_add_plain(flags);
  b->commands.main = kCommandCancel;
  return b;
}

ButtonControl* FormBuilder::exit_button_add(FlagWord<LayoutFlag> flags) {
  return button_add_picture(flags, "Exit", &g_picture_exit);
}

ButtonControl* FormBuilder::help_button_add(FlagWord<LayoutFlag> flags, const char* topic) {
  ButtonControl* b = button_add_picture(flags, "Help", &g_picture_help);
  b->button_flags.add(ButtonFlag::HelpButton);
  b->help_edit().topic = topic ? topic : "";
  return b;
}

// Builds the button itself rather than through button_add, so large_buttons does not enlarge it
// and no balloon title is set from the caption.
ButtonControl* FormBuilder::small_button_add(FlagWord<LayoutFlag> flags, const char* caption, Picture* picture) {
  auto* b = new ButtonControl();
  b->text_set(caption ? caption : "");
  b->font_choice_edit().scale = kFormScaleSmall;
  b->transparent_set(true);
  b->picture.set_borrowed(picture);
  add(b, flags);
  return b;
}

CheckboxControl* FormBuilder::checkbox_add(FlagWord<LayoutFlag> flags, const char* caption) {
  auto* c = new CheckboxControl();
  c->text_set(caption ? caption : "");
  add(c, flags);
  return c;
}

RadioControl* FormBuilder::radio_add(FlagWord<LayoutFlag> flags, const char* caption) {
  auto* r = new RadioControl();
  r->text_set(caption ? caption : "");
  add(r, flags);
  return r;
}

Editbox* FormBuilder::editbox_add(FlagWord<LayoutFlag> flags) {
  auto* e = new Editbox();
  add(e, flags);
  return e;
}

Editbox* FormBuilder::editbox_add_wide(FlagWord<LayoutFlag> flags) {
  auto* e = new Editbox();
  e->text_width = TextWidth::Wide;
  add(e, flags);
  return e;
}

TextControl* FormBuilder::text_add(FlagWord<LayoutFlag> flags, const char* text) {
  auto* t = new TextControl();
  t->text_set(text ? text : "");
  add(t, flags);
  return t;
}

TextControl* FormBuilder::text_add_wide(FlagWord<LayoutFlag> flags, const char16_t* text) {
  auto* t = new TextControl();
  t->text_set_wide(text ? text : u"");
  add(t, flags);
  return t;
}

TextControl* FormBuilder::text_add_centred(FlagWord<LayoutFlag> flags, const char* text) {
  TextControl* t = text_add(flags, text);
  t->text_box.alignment_set(TextBox::kAlignCentre);
  return t;
}

TextControl* FormBuilder::text_add_right(FlagWord<LayoutFlag> flags, const char* text) {
  TextControl* t = text_add(flags, text);
  t->text_box.alignment_set(TextBox::kAlignRight);
  return t;
}

TextControl* FormBuilder::text_add_large(const char* text) {
  TextControl* t = text_add(LayoutFlag::NewRow, text);
  t->large_set();
  t->text_box.alignment_set(TextBox::kAlignCentre);
  return t;
}

TextControl* FormBuilder::text_add_large_alt(const char* text) {
  TextControl* t = text_add_large(text);
  t->line_spacing_factor = 0.8;
  t->paragraph_spacing_factor = 0.9;
  t->text_box.line_spacing_set(t->line_spacing_factor);
  return t;
}

Control* FormBuilder::fancy_text_add(FlagWord<LayoutFlag> flags, const char16_t* text, int32_t alignment) {
  String wide;
  wide.assign_wide(text ? text : u"");
  Control* c = form_tools().fancy_text_create(wide, alignment);
  if (!c) {
    // Without the outlined label: a plain label, aligned the same way.
    auto* t = new TextControl();
    t->text_set_wide(wide.w_str());
    if (alignment == TextBox::kAlignCentre || alignment == TextBox::kAlignRight) t->text_box.alignment_set(alignment);
    c = t;
  }
  add(c, flags);
  return c;
}

Combobox* FormBuilder::combobox_add_editable(FlagWord<LayoutFlag> flags) {
  auto* c = new Combobox();
  c->combo_flags.remove(ComboFlag::NotEditable);
  add(c, flags);
  return c;
}

Combobox* FormBuilder::combobox_add_wide(FlagWord<LayoutFlag> flags) {
  auto* c = new Combobox();
  c->combo_flags.remove(ComboFlag::NotEditable);
  c->text_width = TextWidth::Wide;
  add(c, flags);
  return c;
}

Combobox* FormBuilder::drop_list_add(FlagWord<LayoutFlag> flags) {
  auto* c = new Combobox();
  c->pick_only_set();
  add(c, flags);
  return c;
}

Combobox* FormBuilder::drop_list_add_wide(FlagWord<LayoutFlag> flags) {
  Combobox* c = drop_list_add(flags);
  c->text_width = TextWidth::Wide;
  return c;
}

// The families filter and the append choice matter only to the tool's field; the fallback is an
// empty Combobox that knows neither.
Combobox* FormBuilder::font_field_add(FlagWord<LayoutFlag> flags, int32_t families, bool append) {
  Combobox* c = form_tools().font_field_create(families, append);
  if (!c) c = new Combobox();
  add(c, flags);
  return c;
}

PickerCombobox* FormBuilder::picker_combobox_add(FlagWord<LayoutFlag> flags) {
  auto* c = new PickerCombobox();
  add(c, flags);
  return c;
}

Combobox* FormBuilder::folder_field_add(FlagWord<LayoutFlag> flags) {
  Combobox* c = form_tools().folder_field_create(false);
  if (!c) c = new PickerCombobox();
  add(c, flags);
  return c;
}

Combobox* FormBuilder::folder_field_add_wide(FlagWord<LayoutFlag> flags) {
  Combobox* c = form_tools().folder_field_create(true);
  if (!c) {
    c = new PickerCombobox();
    c->text_width = TextWidth::Wide;
  }
  add(c, flags);
  return c;
}

Editbox* FormBuilder::file_field_add(FlagWord<LayoutFlag> flags) {
  Editbox* e = form_tools().file_field_create(false);
  if (!e) e = new Editbox();
  add(e, flags);
  return e;
}

Editbox* FormBuilder::file_field_add_wide(FlagWord<LayoutFlag> flags) {
  Editbox* e = form_tools().file_field_create(true);
  if (!e) {
    e = new Editbox();
    e->text_width = TextWidth::Wide;
  }
  add(e, flags);
  return e;
}

Editbox* FormBuilder::file_list_add(FlagWord<LayoutFlag> flags) {
  Editbox* e = form_tools().file_list_create();
  if (!e) {
    e = new Editbox();
    e->edit_options.add(EditOption::MultiLine);
  }
  add(e, flags);
  return e;
}

Combobox* FormBuilder::charset_combobox_add(FlagWord<LayoutFlag> flags) {
  Combobox* c = form_tools().charset_combobox_create();
  if (!c) {
    c = new Combobox();
    c->pick_only_set();
    c->kind = ComboKind::Data;
  }
  add(c, flags);
  return c;
}

Listbox* FormBuilder::listbox_add(FlagWord<LayoutFlag> flags) {
  auto* l = new Listbox();
  l->value_kind = ListValueKind::FocusedDataText;
  add(l, flags);
  return l;
}

GlyphCombobox* FormBuilder::glyph_combobox_add(FlagWord<LayoutFlag> flags) {
  auto* c = new GlyphCombobox();
  add(c, flags);
  return c;
}

Control* FormBuilder::color_add(FlagWord<LayoutFlag> flags, int32_t format) {
  Control* c = form_tools().color_create(format);
  if (!c) c = new Editbox();
  add(c, flags);
  return c;
}

Control* FormBuilder::texture_add(FlagWord<LayoutFlag> flags) {
  Control* c = g_form_texture_maker ? g_form_texture_maker() : nullptr;
  if (!c) c = new PlainControl();
  add(c, flags);
  return c;
}

Scrollbar* FormBuilder::scrollbar_add(FlagWord<LayoutFlag> flags) {
  auto* s = new Scrollbar();
  s->vertical_set(false);
  s->thickness_units = 1.136f;
  add(s, flags);
  return s;
}

TableControl* FormBuilder::table_add(FlagWord<LayoutFlag> flags) {
  auto* t = new TableControl();
  add(t, flags);
  return t;
}

Control* FormBuilder::image_add(FlagWord<LayoutFlag> flags) {
  Control* c = form_tools().image_create();
  if (!c) c = new PlainControl();
  add(c, flags);
  return c;
}

DividerControl* FormBuilder::divider_add(FlagWord<LayoutFlag> flags) {
  auto* d = new DividerControl();
  add(d, flags);
  return d;
}

// Switches large_buttons on before the divider is made. The flag stays on, so buttons added later
// through button_add get the big font, while those already in the form keep theirs.
DividerControl* FormBuilder::divider_add_marked(FlagWord<LayoutFlag> flags) {
  large_buttons = true;
  return divider_add(flags);
}

SpacerControl* FormBuilder::spacer_add(double amount, FlagWord<LayoutFlag> flags) {
  auto* s = new SpacerControl();
  s->size_units = amount;
  add(s, flags);
  return s;
}

SpacerControl* FormBuilder::spacer_add_marked(double amount) {
  large_buttons = true;
  return spacer_add(amount, LayoutFlag::NewRow | LayoutFlag::NoVerticalGap);
}

// Adds the box and leaves it open: controls added afterwards go into it until container_close. A
// null caption keeps the title the box has, which matters for an existing one, and a caption that
// cannot be converted from the box's code page keeps it too.
Groupbox* FormBuilder::groupbox_add(FlagWord<LayoutFlag> flags, const char* caption, Groupbox* existing, void* data) {
  Groupbox* g = existing ? existing : new Groupbox();
  if (caption) {
    String wide;
    if (multibyte_to_wide(caption, INT_MAX, &wide, g->code_page_get())) g->title = wide;
  }
  (void)data;
  if (flags.has(LayoutFlag::FillsRowHeight)) {
    g->state_set(ControlState::FillsRowHeight, true);
  } else {
    g->state_set(ControlState::FillsRowHeight, false);
  }
  if (flags.has(LayoutFlag::NaturalWidth)) {
    g->state_set(ControlState::NaturalWidthIsMaximum, true);
    flags.add(LayoutFlag::FixedWidth);
  }
  // The box must be added before it is pushed. The other way round add would find the box itself
  // on top of the stack and put it inside itself.
  add(g, flags);
  containers.push_back(ContainerEntry{kContainerGroup, g, 0});
  return g;
}

Groupbox* FormBuilder::groupbox_add_plain() {
  large_buttons = true;
  Groupbox* g = groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
  g->plain_style_set();
  return g;
}

// The entry is pushed even when the tools make no drawer, so that drawer_close still finds its
// partner. The null object then tells add to place the controls in the form.
Control* FormBuilder::drawer_add(FlagWord<LayoutFlag> flags) {
  Control* d = form_tools().drawer_create();
  if (d) add(d, flags);
  containers.push_back(ContainerEntry{kContainerDrawer, d, 0});
  return d;
}

// ---- Containers ----

CheckboxControl* FormBuilder::checkbox_container_open() {
  // Turns the control added last into the container, so it must be called directly after the
  // checkbox was added. If that control is not a checkbox, nothing is opened and null is returned.
  Control* last = control_last();
  if (!last || last->type() != ControlType::Checkbox) return nullptr;
  auto* box = static_cast<CheckboxControl*>(last);
  containers.push_back(ContainerEntry{kContainerCheckbox, box, 0});
  return box;
}

// Returns the folder's index, or -1 when the innermost container is not a drawer or the drawer has
// no object.
int32_t FormBuilder::folder_add(const char16_t* caption) {
  if (containers.empty() || containers.back().kind != kContainerDrawer) return -1;
  ContainerEntry& entry = containers.back();
  if (!entry.object) return -1;
  String wide;
  if (caption) wide.assign_wide(caption);
  int32_t index = form_tools().drawer_folder_add(entry.object, wide);
  // add passes this index on, so the controls that follow land in the new folder; after a failed
  // call they go on into the folder before.
  if (index >= 0) entry.extra = index;
  return index;
}

// Closes the innermost container of whatever kind; with none open it does nothing.
void FormBuilder::container_close() {
  if (!containers.empty()) containers.pop_back();
}

// Unlike container_close it leaves a groupbox or checkbox container on top untouched.
void FormBuilder::drawer_close() {
  if (!containers.empty() && containers.back().kind == kContainerDrawer) containers.pop_back();
}

// ---- The standard button row ----

ButtonControl* FormBuilder::button_row_add(FlagWord<ButtonRowFlag> flags) {
  // Builds the row in a fixed order, spacer or group, divider, OK, Cancel, Help, and returns the
  // OK button so the caller can adjust it.
  const bool in_group = flags.has(ButtonRowFlag::InGroup);
  if (flags.has(ButtonRowFlag::SpacerBefore) && !in_group) spacer_add(0.7, LayoutFlag::NewRow);
  if (in_group) {
    Groupbox* g = groupbox_add(LayoutFlag::NewRow, nullptr, nullptr, nullptr);
    g->options_set(ControlOption::NotSaved, true);
    if (flags.has(ButtonRowFlag::SpacerBefore)) g->plain_style_set();
    button_group = g;
  }
  // The marked divider also turns on large_buttons, so it has to come before the buttons it
  // enlarges.
  if (flags.has(ButtonRowFlag::DividerBefore)) divider_add_marked(LayoutFlag::NewRow);
  ButtonControl* ok = ok_button_add(kOkButtonPlace);
  if (flags.has(ButtonRowFlag::OkDefault)) ok->default_set(true);
  if (flags.has(ButtonRowFlag::OkReadsBegin)) ok->text_set("Begin");
  if (!flags.has(ButtonRowFlag::NoCancel)) cancel_button_add(LayoutFlag::None);
  if (flags.has(ButtonRowFlag::HelpButton)) help_button_add(LayoutFlag::None, nullptr);
  if (in_group) container_close();
  return ok;
}

// ---- Lookup and values ----

int32_t FormBuilder::control_index(const Control* control) const {
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i] == control) return static_cast<int32_t>(i);
  }
  return -1;
}

// An index outside the list gives null, so the -1 of control_index can be passed straight in.
Control* FormBuilder::control_at(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(controls.size())) return nullptr;
  return controls[index];
}

int32_t FormBuilder::control_int_get(int32_t index) const {
  Control* c = control_at(index);
  // The lowest 32-bit number stands for "no such control".
  if (!c) return static_cast<int32_t>(0x80000000u);
  // A pick-only combobox is asked for its value, which need not be the number in the text it
  // shows; other controls have the integer at the start of their text read.
  if (c->type() == ControlType::Combobox && static_cast<Combobox*>(c)->is_pick_only()) {
    Var value;
    c->value_exchange(value, false);
    return value.to_int();
  }
  String wide;
  c->value_text_get(wide);
  return wide.int_at_wide(0);
}
