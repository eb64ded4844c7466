// The print window of a help document: the print options (printer, pages,
// margins, font size, page numbers, contents, index, reverse order) with
// two rows of its own when the document has topics to choose from: the
// "Topics" list, whose selected entries are the topics printed, and the
// "Hardlink format:" combobox, the page reference printed after links.
#pragma once

#include <vector>

#include "tools/print/tw_print_options.h"

class Combobox;
class Listbox;
class KPXDocument;

class HelpPrintWindow : public PrintOptionsWindow {
 public:
  // Made over the job with the rows the viewer uses; the Topics list holds
  // the printable topics of the document (from topic 1 on), the current one
  // selected (the first entry when the current one is not among them).
  HelpPrintWindow(PrintJob& job, const KPXDocument& document, int current_topic, const String& hardlink_format);

  // Whether OK asks for at least one topic (the list has entries).
  bool topic_selection() const { return topics != nullptr; }
  // True outside topic selection; else whether the entry of the topic is
  // selected (a topic without an entry is not).
  bool topic_is_selected(int topic) const;
  // The hardlink format chosen (the one given without the row).
  String hardlink_format_get() const;

  Listbox* topics = nullptr;
  Combobox* hardlink_format = nullptr;

 protected:
  bool ok_veto() override;
  void own_settings_exchange(VarStore& store) override;

 private:
  String hardlink_given_;
};
