// HelpWindow: the help viewer's frame, a window of class "KPX Help Window"
// whose client area is one HelpViewer: the view of the topic shown, with
// the viewer's navigation (help/viewer/tw_help_navigator.h). Its commands
// are the viewer's: Back, Forward, Previous and Next topic, with their keys.
#pragma once

#include "controls/control/tw_control.h"
#include "controls/host/tw_window.h"
#include "help/viewer/tw_help_contents.h"
#include "help/viewer/tw_help_navigator.h"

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
// The string command that carries a keyword to a running viewer.
inline constexpr int kHelpStringKeyword = 11198;

class HelpWindow;

// The view of the topic shown: draws the topic's rendition and follows the
// link clicked.
class HelpViewer : public Control {
 public:
  explicit HelpViewer(HelpWindow* frame);

  // The navigation, with this view as its screen.
  HelpNavigator& navigator();
  // The width topics are laid out for (layout units); a new one lays the
  // topic shown out again.
  void layout_width_set(int width);
  // Runs a viewer command; false for one that is not the viewer's.
  bool viewer_command(int id);

 protected:
  void paint(Canvas& canvas, const LookState& look) override;
  bool left_click(const MouseEvent& event) override;

 private:
  class Screen;
  HelpWindow* frame_;
  std::unique_ptr<HelpNavigator> navigator_;
};

class HelpWindow : public Window {
 public:
  HelpWindow();
  ~HelpWindow() override;

  // Creates and shows the window with the caption (8-bit); false when the
  // native window could not be made.
  bool window_open(const String& caption);
  HelpViewer& viewer() { return viewer_; }
  HelpContentsTree& contents() { return contents_; }

  // After the topic or the history changed: the menus' states.
  void topic_changed();
  // The Open command: the open prompt, then the chosen document with its
  // settings (the current document's settings written first).
  void document_open_prompt();

 protected:
  void create_controls() override;
  void menus_build();
  void arrange_before_sizing() override;
  void command(int id) override;
  LRESULT string_message_wide(WPARAM id, const String& text) override;
  // Closing writes the document's settings.
  void close_hook() override;

 private:
  HelpViewer viewer_;
  HelpContentsTree contents_;
};
