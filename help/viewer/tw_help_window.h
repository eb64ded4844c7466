// HelpWindow: the help viewer's frame, a window of class "KPX Help Window"
// whose client area holds the panes on the left, a splitter, the row of
// navigation buttons along the top and one HelpViewer: the document view of
// the topic shown (controls/docview/), with the viewer's navigation
// (help/viewer/tw_help_navigator.h). Its commands are the viewer's: Back,
// Forward, Previous and Next topic, with their keys.
#pragma once

#include "controls/docview/tw_document_view.h"
#include "controls/plain/tw_plain.h"
#include "controls/window/tw_window.h"
#include "help/viewer/tw_help_contents.h"
#include "help/viewer/tw_help_navigator.h"
#include "help/viewer/tw_help_panes.h"

// The window class of the viewer, by which a running viewer is found.
inline constexpr char kHelpWindowClass[] = "KPX Help Window";
inline constexpr char16_t kHelpWindowClassW[] = u"KPX Help Window";

// The commands of the viewer.
inline constexpr int kHelpCommandForward = 11170;
inline constexpr int kHelpCommandBack = 11172;
inline constexpr int kHelpCommandPrevious = 11179;
inline constexpr int kHelpCommandNext = 11180;
inline constexpr int kHelpCommandOpen = 11374;
inline constexpr int kHelpCommandAddFavourite = 11252;
inline constexpr int kHelpCommandLocateContents = 11218;
inline constexpr int kHelpCommandSpeak = 11407;
inline constexpr int kHelpCommandPageDown = 11558;
inline constexpr int kHelpCommandPrint = 11467;
inline constexpr int kHelpCommandLocateIndex = 11463;
inline constexpr int kHelpCommandViewMenu = 11548;
// The Options menu's font size: its radio items set the view's font-size
// step (Tiny -2 .. Huge 3), which is its zoom.
inline constexpr int kHelpCommandFontSize = 11403;
// The string command that carries a keyword to a running viewer.
inline constexpr int kHelpStringKeyword = 11198;

// The stock glyphs of the navigation: left and right for the history, up
// and down for the topics (and the search occurrences), the menu's bars.
inline constexpr int kHelpGlyphBack = 27;
inline constexpr int kHelpGlyphForward = 23;
inline constexpr int kHelpGlyphUp = 21;
inline constexpr int kHelpGlyphDown = 25;
inline constexpr int kHelpGlyphMenu = 77;

// The navigation buttons in their row, left to right, then the menu button.
enum class HelpNavButton : int32_t { Back = 0, Forward = 1, Previous = 2, Next = 3, Menu = 4 };
inline constexpr int kHelpNavButtonCount = 5;

class HelpWindow;

// The view of the topic shown: a document view of the topic's rendition
// (scrolling, selection and copy, search highlights) that follows the link
// clicked.
class HelpViewer : public DocumentViewControl {
 public:
  explicit HelpViewer(HelpWindow* frame);

  // The navigation, with this view as its screen.
  HelpNavigator& navigator();
  // The width (pixels) topics are laid out for, in document units at the
  // view's scale; a new one lays the topic shown out again.
  void layout_width_set(int pixels);
  // Lays the topic shown out again at the present width and scale.
  void layout_refresh();
  // The font-size step for the Options menu's radio items to bind.
  int32_t* font_size_binding() { return &font_size_; }
  // Runs a viewer command; false for one that is not the viewer's.
  bool viewer_command(int id);
  // Scrolls the topic down one page, as the Page Down key does.
  void page_down();
  // Shows the current topic's rendition (nothing without one) with its
  // links.
  void topic_view_refresh();
  // The topic lowered by its vertical alignment: centred (jy 1) or at the
  // bottom (jy 2) of the view's height when it is shorter.
  void vertical_offset_update();
  // The link under the pointer (-1 none), whose rectangle the balloon
  // stands against.
  int32_t balloon_link() const { return balloon_link_; }
 protected:
  // The link's rectangle on the screen while the pointer is on a link,
  // else the view's.
  Rect do_screen_rect_get() override;

  void link_clicked(int32_t link) override;
  // Over a link: the hand, and the balloon "External Hyperlink" with the
  // address of a link that leaves the document.
  bool cursor_for_point(Point point) override;
  // A new font-size step zooms the view; topics are laid out again for it.
  void size_class_changed() override;

 private:
  class Screen;
  void balloon_link_set(int32_t link);
  HelpWindow* frame_;
  std::unique_ptr<HelpNavigator> navigator_;
  int32_t balloon_link_ = -1;
  Rect balloon_rect_{0, 0, -1, -1};  // document units; empty: none
  int32_t layout_pixels_ = 0;
  int32_t font_size_ = 0;
};

class HelpWindow : public Window {
 public:
  HelpWindow();
  ~HelpWindow() override;

  // Creates and shows the window with the caption (8-bit); false when the
  // native window could not be made.
  bool window_open(const String& caption);
  HelpViewer& viewer() { return viewer_; }
  HelpContentsTree& contents() { return panes_.contents; }
  HelpPanes& panes() { return panes_; }
  SplitterBar& splitter() { return splitter_; }
  ButtonControl& nav_button(HelpNavButton which) { return nav_buttons_[static_cast<int>(which)]; }

  // After the topic or the history changed: the menus' states.
  void topic_changed();
  // The menus' states from the topic, the history and the view's
  // selection; before any menu of the window opens.
  void menu_state_update();
  // The Open command: the open prompt, then the chosen document with its
  // settings (the current document's settings written first).
  void document_open_prompt();

 protected:
  void create_controls() override;
  void menus_build();
  void arrange_before_sizing() override;
  void command(int id) override;
  LRESULT string_message_wide(WPARAM id, const String& text) override;
  // The view's keys, whichever control has the focus: Space pages down,
  // Ctrl+A selects the whole topic, Ctrl+C and Ctrl+Insert copy the
  // selection; a text field keeps them as its own editing keys.
  bool key_down_hook(int32_t key, int32_t flags) override;
  // Closing writes the document's settings.
  void close_hook() override;
  bool list_event_query(Control* control, int32_t event) override;
  // The view's context menu: the viewer's commands that can run now, then
  // the view's own items.
  void control_menu_extend(Control* control, Menu& menu) override;

 private:
  // The view's context menu below the menu button.
  void view_menu_open();
  // The menus are brought up to date as each one opens.
  class HelpMenuClient : public WindowMenuClient {
   public:
    explicit HelpMenuClient(HelpWindow* help) : WindowMenuClient(help), help_(help) {}
    bool menu_popup_shown(MenuWindow* window, Menu* menu) override;

   private:
    HelpWindow* help_;
  };
  HelpMenuClient menu_client_{this};
  HelpViewer viewer_;
  HelpPanes panes_;
  SplitterBar splitter_;
  ButtonControl nav_buttons_[kHelpNavButtonCount];
};
