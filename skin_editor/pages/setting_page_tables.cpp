// The fixed branches, the page order and the branches' help topics of the
// interface editor.
#include "skin_editor/pages/tw_setting_page_tables.h"

#include <cstring>

#include "storage/tw_settings.h"

namespace {

// Holds the fixed tables of the interface editor's tree and pages, and turns the key list into an
// order of setting indices. The branch and key tables are handed out as spans over constant
// arrays, so callers share them without copying and they stay valid for the whole run.
// editor_page_order() looks each key up among the declared settings, so these must be declared
// before it is called. editor_branch_help_topic() uses a table of its own, so a branch can have a
// topic without being a fixed one, and the reverse.
constexpr const char* kFixedBranches[] = {
    "Skin",          "Controls",          "Controls\\Buttons",  "Controls\\Comboboxes", "Controls\\Editboxes",
    "Controls\\Font", "Controls\\Groupboxes", "Controls\\Scrollbars", "Controls\\Tables",  "Windows\\Caption",
    "Windows\\Menu Bar", "Windows\\Toolbar", "Menus",              "Balloon Help",        "Sound",
    "Spell Checker",
};

// Keys are matched letter for letter, case included; one that names no declared setting is passed
// over, and the others keep their relative order.
constexpr const char* kPageOrder[] = {
    "NCAppearance",      "CaptionButtonWidth",  "CaptionButtonTrans",   "BorderThickness",
    "GapFactor",         "ControlIconQuality",  "ControlBoxThickness",  "BlackControlEdge",
    "EnhancedBorders",   "SeparateFocus",       "FocusBrightness",      "SeparateHot",
    "ControlFontSize",   "ControlFontCharset",  "Antialias3",           "BlackWindowEdge",
    "SizableBorderThickness", "StaticBorderThickness", "BorderTypeSizable", "BorderTypeStatic",
    "MenuFontFace",      "MenuFontSize",        "MenuSlide",            "DisableMenuIcons",
    "MenuGutter",        "CaptionFontFace",     "CaptionFontSize",      "CaptionFontBold",
    "CaptionFontItalics", "CaptionHeight",      "CaptionJustify",       "ToolbarHeight",
    "ToolbarGap",        "ToolbarBorder",       "ScrollbarSize",        "BA_Dropdown_D",
    "BA_Dropdown_S",     "Use_OS_DNS",          "AutoDetectDNS",        "SMTP_Server",
    "SMTP_Port",         "SMTP_Authenticated",  "NoButtonIcons",        "SelectOnPaste",
    "MultilineSearch",   "PromptDateFormat",    "BA_SortAscending",     "BA_SortDescending",
    "BA_SortAscending2", "BA_SortDescending2",  "TablePaddingY",        "TableDividerWidth",
    "TableDividerStyle", "TableFocusColumnBright", "RowDividers",        "AlternatingRows",
    "OddRowBrightness",  "BalloonHelpEnabled",  "BalloonHelpHideOnMove", "BalloonHelpCaptions",
    "BalloonHelpFontSize", "BalloonDelay",
};

struct BranchTopic {
  const char* path;
  const char* topic;
};

constexpr BranchTopic kBranchTopics[] = {
    {"Skin", "skin settings"},
    {"Skin\\Options", "skin options"},
    {"Controls", "control settings"},
    {"Controls\\Font", "control font settings"},
    {"Controls\\Comboboxes", "combobox settings"},
    {"Controls\\Editboxes", "editbox settings"},
    {"Controls\\Groupboxes", "groupbox settings"},
    {"Controls\\Scrollbars", "scrollbar settings"},
    {"Controls\\Tables", "table settings"},
    {"Windows", "window settings"},
    {"Windows\\Caption", "caption settings"},
    {"Windows\\Caption\\Buttons", "caption button settings"},
    {"Windows\\Menu Bar", "menu bar settings"},
    {"Windows\\Toolbar", "toolbar settings"},
    {"Menus", "menu settings"},
    {"Balloon Help", "balloon help"},
    {"Sound", "sound settings"},
    {"Spell Checker", "spell checker"},
    {"Networking\\DNS", "dns settings"},
    {"Networking\\SMTP", "smtp settings"},
};

}  // namespace

std::span<const char* const> editor_fixed_branches() { return kFixedBranches; }

std::span<const char* const> editor_page_order_keys() { return kPageOrder; }

// Gives each index from 0 to count - 1 exactly once: with five settings, if the list names 3 and
// then 1, the result is 3, 1, 0, 2, 4.
std::vector<int> editor_page_order() {
  const int count = settings_count();
  std::vector<int> order;
  std::vector<bool> placed(static_cast<size_t>(count), false);
  for (const char* key : kPageOrder) {
    for (int i = 0; i < count; ++i) {
      const Tarnwick_Setting* s = setting_find(i);
      // The placed test keeps a key that is listed twice from putting the same index in the order
      // twice.
      if (!s || placed[static_cast<size_t>(i)] || std::strcmp(s->key, key) != 0) continue;
      order.push_back(i);
      placed[static_cast<size_t>(i)] = true;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    if (!placed[static_cast<size_t>(i)]) order.push_back(i);
  }
  return order;
}

// The whole path must match, with no fallback to the parent branch: "Controls\\Buttons" gives null
// although "Controls" has a topic.
const char* editor_branch_help_topic(const char* path) {
  if (!path) return nullptr;
  for (const BranchTopic& b : kBranchTopics) {
    if (std::strcmp(b.path, path) == 0) return b.topic;
  }
  return nullptr;
}
