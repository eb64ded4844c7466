// The interface editor's preview area: the "Preview" heading, the group
// box holding both preview windows and the splitter above it; the
// selection of an element from a click on a preview; the broadcasts and
// refreshes the previews follow.
#include "controls/editbox/tw_editbox.h"
#include "controls/plain/tw_plain.h"
#include "skin_editor/editor/tw_interface_editor.h"
#include "skin_editor/elements/tw_skin_element_controls.h"
#include "skin_editor/previews/tw_preview_windows.h"
#include "system/tw_ticks.h"
#include "storage/tw_config.h"
#include "storage/tw_settings.h"
#include "storage/tw_settings_index.h"
#include "tools/treepage/tw_tree_page.h"

namespace {

// A selection made by a click absorbs the clicks of this long after it.
constexpr uint32_t kElementSelectQuietMs = 500;
// The broadcast of a setting applied again, and the setting flags that
// move the balloon sample of the second preview.
constexpr uint32_t kBroadcastSettingApplied = 0x46053175;
constexpr uint32_t kSettingFlagsPreviewRefresh = 0xC004;

}  // namespace

void InterfaceEditorWindow::previews_build() {
  preview_splitter_ = new SplitterBar();
  preview_splitter_->orientation_set(false);
  preview_splitter_->name_set("HorzSplitter");
  preview_splitter_->fraction_set(0.6);
  form.add(preview_splitter_, LayoutFlag::NewRow);

  TextControl* heading = form.text_add(LayoutFlag::NewRow, "Preview");
  heading->font_scale = 1.4;
  heading->heavy_font_set();

  form.groupbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows, nullptr, nullptr,
                    nullptr);
  preview1_ = new InterfacePreviewWindow1();
  form.add(preview1_, LayoutFlag::NewRow | LayoutFlag::FillsRowHeight);
  preview2_ = new InterfacePreviewWindow2();
  form.add(preview2_, LayoutFlag::FillsRowHeight | LayoutFlag::NoBreak);
  form.container_close();
}

bool InterfaceEditorWindow::element_select(int element) {
  const uint32_t now = tick_count_now();
  if (element_selected_once_ && now - element_select_time_ < kElementSelectQuietMs) return true;
  if (!element_list_) return false;
  const int index = element_list_->index_of_data(element);
  if (index < 0 || element_selected() == element) return false;
  element_selected_once_ = true;
  element_select_time_ = now;
  element_list_->focus_set(index, Listbox::kReasonKey, ListFocusFlag::None);
  element_list_->focus_reveal();
  if (tree_) {
    tree_->path_select(u"Skin", TreePathFlag::OneStep | TreePathFlag::UnfurlReached, 0);
    tree_->current_page_show(true);
  }
  element_sample_update();
  control_dependencies_apply();
  return true;
}

bool InterfaceEditorWindow::element_select_pair(int a, int b) {
  return element_select(a) || element_select(b);
}

bool InterfaceEditorWindow::element_select_cycle(int a, int b, int c) {
  const int current = element_selected();
  if (b != current && element_select(a)) return true;
  if (c != current && element_select(b)) return true;
  return a != current && element_select(c);
}

void InterfaceEditorWindow::previews_refresh() {
  if (preview1_) {
    preview1_->focus_elements_update();
    preview1_->table_refresh();
    preview1_->refresh();
  }
  if (preview2_) {
    preview2_->balloon_place_schedule(true);
    preview2_->refresh();
  }
}

void InterfaceEditorWindow::previews_broadcast(uint32_t code, int32_t argument) {
  // The hosted windows are child windows: the broadcast reaches them
  // through the editor.
  for (InterfacePreviewWindow* p : {static_cast<InterfacePreviewWindow*>(preview1_),
                                    static_cast<InterfacePreviewWindow*>(preview2_)}) {
    if (!p) continue;
    PreviewHostWindow* w = p->host_window();
    if (WindowBase::is_alive(w) && w->hwnd()) SendMessageW(w->hwnd(), broadcast_message_get(), code, argument);
  }
  if (!WindowBase::is_alive(this) || !hwnd()) return;
  if (code == kBroadcastSkinElementChanged) {
    refresh();
    return;
  }
  if (code != kBroadcastSettingChanged && code != kBroadcastSettingApplied) return;
  if (argument == kSettingSeparateFocus && preview1_) preview1_->focus_elements_update();
  if (argument == kSettingTableFocusColumnBright && preview1_) preview1_->table_refresh();
  const Tarnwick_Setting* s = setting_find(argument);
  if (s && (s->flags & kSettingFlagsPreviewRefresh) && preview2_) preview2_->balloon_place_schedule(true);
}
