// The texture browser: its items, sorting, scrolling, picking and running.
#include "skin_editor/textures/tw_texture_browser.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "controls/plain/tw_plain.h"
#include "draw/tw_picture_globals.h"
#include "skin_editor/textures/tw_stock_textures.h"
#include "window/tw_framework.h"
#include "window/tw_keys.h"
#include "window/tw_window_commands.h"

namespace {

TextureBrowserHook g_texture_browser_hook = nullptr;

constexpr int32_t kOptionsPerRow = 4;

}  // namespace

// A null subtitle is kept as an empty one, which browse() takes to mean a title without the " - "
// part.
StockTexturePicker::StockTexturePicker(const char* subtitle) : subtitle_(subtitle ? subtitle : "") {
  icon_set(&g_picture_image);
  settings_section = "StockTexturePicker";
  settings_parts = ToolSettingsPart::Position;
  window_placement().size_request.kind = 2;
  window_placement().size_request.factor_x = 0.8;
  window_placement().size_request.factor_y = 0.8;
  arrange_flags = ArrangeFlag::None;
  form.large_buttons = true;
}

void StockTexturePicker::options_build(int32_t selected) {
  // Kept for before_loop(), which scrolls to this item once the browser runs.
  selected_on_open_ = selected;
  StockTextureLibrary& library = stock_texture_library();
  const int32_t n = library.count();
  // Display order: by name, byte by byte (upper case before lower case).
  display_order_.clear();
  // The list holds texture indexes, not names. The program's own ten end up as 4, 0, 5, 3, 2, 7,
  // 8, 9, 6, 1: Brick, Brushed Metal, Carbon and so on to Wood.
  for (int32_t i = 0; i < n; ++i) display_order_.push_back(i);
  // A texture without a name counts as an empty one: strcmp and strlen below must not get null,
  // and it sorts to the front.
  auto name_of = [&](int32_t i) {
    const char* name = library.name(i);
    return name ? name : "";
  };
  // The stable sort keeps textures with equal names in index order.
  std::stable_sort(display_order_.begin(), display_order_.end(),
                   [&](int32_t a, int32_t b) { return std::strcmp(name_of(a), name_of(b)) < 0; });

  group_ = form.groupbox_add(LayoutFlag::NewRow | LayoutFlag::FillsRowHeight | LayoutFlag::RowAlwaysGrows, nullptr,
                             nullptr, nullptr);
  group_->scroll_mode = Groupbox::ScrollMode::WhenNeeded;
  group_->fixed_height = 1;
  // Sized in full beforehand, because the loop fills the items in display order while each one is
  // stored at its texture's index.
  options_.assign(static_cast<size_t>(n), StockTextureOption());
  for (int32_t k = 0; k < n; ++k) {
    // k is the place on screen and d the texture's index. With the program's own textures k = 0
    // gives d = 4, so options_[4].position becomes 0.
    const int32_t d = display_order_[static_cast<size_t>(k)];
    StockTextureOption& option = options_[static_cast<size_t>(d)];
    option.position = k;
    auto* sample = new TextureSample();
    sample->sink = this;
    // The result is not needed: an item whose picture cannot be loaded still gets its place and
    // its radio button.
    sample->texture_load(d);
    auto* radio = new TextureOptionRadio();
    radio->index = d;
    radio->radio_value = d;
    radio->sink = this;
    radio->caption.assign_wide(std::u16string(name_of(d), name_of(d) + std::strlen(name_of(d))).c_str());
    option.sample = sample;
    option.radio = radio;
    // The radio above its sample; a new row every four items.
    form.add(radio, k % kOptionsPerRow == 0 ? LayoutFlag::NewRow : LayoutFlag::None);
    form.add(sample, LayoutFlag::Stacked);
  }
  // Closes the group first, so that the spacer and the buttons stand below it and do not scroll
  // with the items.
  form.container_close();
  form.spacer_add(0.0, LayoutFlag::NewRow);
  button_row_add(ButtonRowFlag::OkDefault);
  // An index outside the library checks nothing; checked_index() then gives INT_MIN until the user
  // picks an item.
  if (selected >= 0 && selected < n) options_[static_cast<size_t>(selected)].radio->checked_set(true);
}

int32_t StockTexturePicker::checked_index() const {
  for (const StockTextureOption& option : options_) {
    if (option.radio && option.radio->checked_get()) return option.radio->index;
  }
  // Negative like the -1 of a cancelled browse(), so a caller's single test for >= 0 covers both.
  return INT_MIN;
}

void StockTexturePicker::option_reveal(int32_t index) {
  // group_ is null and options_ empty until options_build() has run.
  if (!group_ || index < 0 || index >= static_cast<int32_t>(options_.size())) return;
  group_->member_reveal(options_[static_cast<size_t>(index)].radio, true);
}

bool StockTexturePicker::letter_jump(char letter) {
  // Both first letters are folded to upper case, ASCII only: 'w' becomes 'W', other characters
  // stay as they are.
  const char wanted = static_cast<char>(letter >= 'a' && letter <= 'z' ? letter - 'a' + 'A' : letter);
  // Searched in display order, so among the program's own textures 'S' finds Sand, not Slate or
  // Stucco.
  for (int32_t d : display_order_) {
    const char* name = stock_texture_library().name(d);
    if (!name || !name[0]) continue;
    const char first = static_cast<char>(name[0] >= 'a' && name[0] <= 'z' ? name[0] - 'a' + 'A' : name[0]);
    if (first == wanted) {
      option_reveal(d);
      return true;
    }
  }
  return false;
}

void StockTexturePicker::option_pick(int32_t index, bool confirm) {
  if (index < 0 || index >= static_cast<int32_t>(options_.size())) return;
  // The check comes before the OK command, since browse() reads the choice from the radio buttons
  // after the run.
  options_[static_cast<size_t>(index)].radio->check_set(true, CheckSetFlag::None);
  if (confirm) command(kCommandOk);
}

void StockTexturePicker::option_usage(int32_t index) { texture_usage_report(this, index); }

bool StockTexturePicker::key_down_hook(int32_t key, int32_t flags) {
  // Letters A to Y jump (Z never did); the checked item stays.
  if ((flags & kKeyFlagModifiers & ~kKeyFlagShift) == 0 && key >= 'A' && key <= 'Y') {
    // The result is dropped: a letter that no name begins with is still consumed and does not
    // reach the base class.
    letter_jump(static_cast<char>(key));
    return true;
  }
  return ToolDialog::key_down_hook(key, flags);
}

void StockTexturePicker::before_loop() {
  if (selected_on_open_ >= 0) option_reveal(selected_on_open_);
  if (g_texture_browser_hook) g_texture_browser_hook(*this);
  // The hook may have answered, closed or even destroyed the browser, so is_alive() must come
  // first, before any member is used.
  if (!WindowBase::is_alive(this) || !hwnd() || is_closing()) return;
  // Nobody can answer a headless browser, so it is closed with the cancel code; otherwise run()
  // would wait without end. browse() then answers -1.
  if (window_system_is_headless()) {
    window_identity().exit_code = kExitCancel;
    close(CloseFlag::None);
  }
}

int32_t StockTexturePicker::browse(WindowBase* owner_window, int32_t selected) {
  // The items must exist before run(), because before_loop() scrolls to one and hands the browser
  // to the hook.
  options_build(selected);
  String title("Texture Browser");
  if (!subtitle_.is_empty()) {
    title.append(" - ");
    title.append_string(subtitle_);
  }
  if (run(owner_window, title.c_str()) != kExitOk) return -1;
  return checked_index();
}

int32_t texture_browser_run(WindowBase* owner, int32_t selected, const char* subtitle) {
  StockTexturePicker browser(subtitle);
  return browser.browse(owner, selected);
}

TextureBrowserHook texture_browser_test_hook_set(TextureBrowserHook hook) {
  // The previous hook is returned so that a test can put it back when it is done.
  TextureBrowserHook previous = g_texture_browser_hook;
  g_texture_browser_hook = hook;
  return previous;
}
