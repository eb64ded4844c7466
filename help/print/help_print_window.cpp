// The help document's print window: the Topics list and the hardlink format
// on top of the print options.
#include "help/print/tw_help_print_window.h"

#include <string>

#include "controls/editbox/tw_combobox.h"
#include "controls/list/tw_listbox.h"
#include "controls/plain/tw_plain.h"
#include "core/tw_varstore.h"
#include "draw/tw_picture_globals.h"
#include "help/model/tw_kpx_document.h"

namespace {

// Adds a topic list and a link format box to an inherited options window and answers for what was
// picked there. The constructor gathers the printable topics first and leaves both control
// pointers null when there are none, so the other methods test them and fall back to all topics
// and the given format. Each list entry carries its topic number as data, which ties a topic to
// its row whatever its position.
bool title_blank(const String& s) {
  for (int i = 0; i < s.length; ++i)
    if (s.c_str()[i] != ' ' && s.c_str()[i] != '\t' && s.c_str()[i] != '\r' && s.c_str()[i] != '\n') return false;
  return true;
}

}  // namespace

HelpPrintWindow::HelpPrintWindow(PrintJob& job, const KPXDocument& document, int current_topic,
                                 const String& hardlink_format_text)
    : PrintOptionsWindow(job, PrintOptionRow::Preview | PrintOptionRow::FontSize | PrintOptionRow::NumberFormat |
                                  PrintOptionRow::NumberPosition | PrintOptionRow::Contents | PrintOptionRow::Index |
                                  PrintOptionRow::Reverse),
      hardlink_given_(hardlink_format_text) {
  // Topic 0 is never offered, so a single topic leaves nothing to choose from.
  if (document.topics.count <= 1) return;
  struct Entry {
    std::string text;
    int topic;
  };
  std::vector<Entry> entries;
  for (int t = 1; t < document.topics.count; ++t) {
    const KPXTopic* topic = document.topic(t);
    if (!topic || topic->noprint || topic->bytecode.length() == 0) continue;
    entries.push_back({title_blank(topic->title) ? "Topic " + std::to_string(t)
                                           : std::string(topic->title.c_str(), static_cast<size_t>(topic->title.length)),
                       t});
  }
  if (entries.empty()) return;
  // The two rows go above the button row.
  std::vector<ControlPosition>& arranged = form.arrange.entries();
  size_t place = arranged.size();
  for (size_t i = 0; i < arranged.size(); ++i) {
    if (arranged[i].flags.has(LayoutFlag::ButtonRow)) {
      // Before the spacer that stands before the row.
      place = i > 0 && dynamic_cast<SpacerControl*>(arranged[i - 1].control) ? i - 1 : i;
      break;
    }
  }
  const size_t before = arranged.size();
  form.text_add(LayoutFlag::NewRow, "Topics");
  topics = form.listbox_add(LayoutFlag::NewRow);
  topics->name_set("Topics");
  topics->init_check_list();
  topics->check_all_button_add(1);
  topics->uncheck_all_button_add(1);
  topics->rows_visible = 5;
  topics->balloon_help_set("Topics", "Only the topics selected here will be printed.", nullptr);
  int chosen = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    topics->entry_add(entries[i].text.c_str(), entries[i].topic, nullptr, ListAddFlag::None);
    if (entries[i].topic == current_topic) chosen = static_cast<int>(i);
  }
  topics->entry_select(chosen, true, ListSelectFlag::None);
  form.text_add(LayoutFlag::NewRow | LayoutFlag::FixedWidth, "Hardlink format:");
  hardlink_format = form.combobox_add_editable(LayoutFlag::None);
  hardlink_format->name_set("HardlinkFormat");
  hardlink_format->balloon_help_set(
      "Hardlink Format",
      "This determines how hyperlinks are printed.  Unless \"Disabled\" is chosen, the page number that the hyperlink "
      "refers to will be displayed after the hyperlink.  The question mark is replaced with the actual page number.",
      nullptr);
  for (const char* choice : {"Disabled", "(page ?)", "(pg. ?)", "(p. ?)", "(p ?)", "(p?)"})
    hardlink_format->entry_add(choice, 0, nullptr, ListAddFlag::None);
  hardlink_format->text_set(hardlink_given_.is_empty() ? "(page ?)" : hardlink_given_.c_str());
  // The new controls stand at the end, so everything from before on is copied out, cut off and put
  // back at place. With the spacer at 8 and the button row at 9 of 10 entries, the controls added
  // from 10 on end up starting at 8. The copy must come first, since resize discards them.
  std::vector<ControlPosition> added(arranged.begin() + static_cast<std::ptrdiff_t>(before), arranged.end());
  arranged.resize(before);
  arranged.insert(arranged.begin() + static_cast<std::ptrdiff_t>(place), added.begin(), added.end());
}

bool HelpPrintWindow::topic_is_selected(int topic) const {
  if (!topics) return true;
  const int32_t index = topics->index_of_data(topic);
  return index >= 0 && topics->entry_is_selected(index);
}

// Returns the box's text as it stands, typed or picked, so "Disabled" comes back as that word for
// the caller to interpret.
String HelpPrintWindow::hardlink_format_get() const {
  if (!hardlink_format) return hardlink_given_;
  String text;
  hardlink_format->text_get(text);
  return text;
}

// True refuses the OK. The base class's checks run only once a topic is selected or when there is
// no list.
bool HelpPrintWindow::ok_veto() {
  if (topics && topics->selected_count() == 0) {
    control_error_report_narrow(topics, "You must select at least one topic to print.", nullptr, &g_picture_print);
    return true;
  }
  return PrintOptionsWindow::ok_veto();
}

// Reading changes the box only when value_exchange reports success; otherwise the text set by the
// constructor stays. Writing fetches the box's text first, because value_exchange is handed the
// same variable in both directions.
void HelpPrintWindow::own_settings_exchange(VarStore& store) {
  PrintOptionsWindow::own_settings_exchange(store);
  if (!hardlink_format) return;
  String value;
  if (store.writing) {
    hardlink_format->text_get(value);
    store.value_exchange("HardlinkFormat", &value);
  } else if (store.value_exchange("HardlinkFormat", &value)) {
    hardlink_format->text_set(value.c_str());
  }
}
