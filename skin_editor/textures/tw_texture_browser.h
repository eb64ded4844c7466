// The texture browser ("Texture Browser"): every stock texture as a named
// sample in a scrolling group, four to a row, sorted by name; the user
// checks one and confirms with OK or a double click. A letter key scrolls
// to the first texture whose name begins with it. Each item's menu offers
// "Usage", the report of the skin elements that use the texture.
//
// Headless, nobody can answer it: a test hook set with
// texture_browser_test_hook_set runs just before it would wait and may
// answer it; a browser still open after the hook ends cancelled.
#pragma once

#include <cstdint>
#include <vector>

#include "skin_editor/textures/tw_texture_option.h"
#include "tools/frame/tw_tool_window.h"

class Groupbox;
class WindowBase;

class StockTexturePicker : public ToolDialog, public TextureOptionSink {
 public:
  // The subtitle (the element name given by the caller) may be null.
  explicit StockTexturePicker(const char* subtitle);

  // The items, one per texture, at their texture's index.
  const std::vector<StockTextureOption>& options() const { return options_; }
  Groupbox* group() const { return group_; }
  // Builds the items for the library's textures, the one of `selected`
  // checked.
  void options_build(int32_t selected);
  // The index of the checked item; the most negative int when none is.
  int32_t checked_index() const;
  // Scrolls the group so that the item's radio button is at its top.
  void option_reveal(int32_t index);
  // The first item in display order whose name begins with the letter
  // (either case), scrolled to the top; false when none does.
  bool letter_jump(char letter);

  // Runs the browser over the owner (see texture_browser_run).
  int32_t browse(WindowBase* owner, int32_t selected);

  // ---- TextureOptionSink ----
  void option_pick(int32_t index, bool confirm) override;
  void option_usage(int32_t index) override;

 protected:
  bool key_down_hook(int32_t key, int32_t flags) override;
  void before_loop() override;

 private:
  String subtitle_;
  Groupbox* group_ = nullptr;
  std::vector<StockTextureOption> options_;
  std::vector<int32_t> display_order_;  // texture indexes in display order
  int32_t selected_on_open_ = -1;
};

// Opens the browser over the owner with the texture `selected` checked and
// at the top; the title is "Texture Browser", " - " and the subtitle when
// there is one. Answers the chosen index, or a negative value when the
// user cancelled or checked nothing.
int32_t texture_browser_run(WindowBase* owner, int32_t selected, const char* subtitle);

// Reports the skin elements whose surface shows the texture: a report
// window listing their names, or a message when none does; nothing when
// the library has no such texture.
void texture_usage_report(WindowBase* owner, int32_t index);
// The names of the skin elements (0 to 90, blank slots left out) whose
// surface has an image and this stock texture, one per line ("\r\n").
String texture_usage_list(int32_t index);

using TextureBrowserHook = void (*)(StockTexturePicker& browser);
// Returns the previous hook.
TextureBrowserHook texture_browser_test_hook_set(TextureBrowserHook hook);
