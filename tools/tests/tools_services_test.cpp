// The tool windows as the controls' services: installed by tools_install
// and taken out again; the text and number prompts answered by their test
// hook (the number prompt's range check refusing first); the speller's
// download page offered only when the product names one.
#include <memory>
#include <string>
#include <vector>

#include "controls/factory/tw_control_factory.h"
#include "controls/forms/tw_dialog.h"
#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "tools/about/tw_about.h"
#include "tools/servers/tw_port_editbox.h"
#include "tools/tw_tools.h"
#include "tools/waiting/tw_choice_window.h"

namespace {

class ToolsServices : public WindowTest {
 protected:
  void TearDown() override {
    prompt_answer_hook_set(nullptr);
    product_identity().speller_download = String();
    tools_uninstall();
    WindowTest::TearDown();
  }
};

TEST_F(ToolsServices, TheToolWindowsServeTheControls) {
  String value = wide_of(u"first");
  bool accepted = false;
  EXPECT_EQ(control_services().text_prompt(nullptr, u"Search List", u"Enter the text to search for:", value, 1024,
                                           accepted),
            ServiceResult::NotAvailable);
  tools_install();
  prompt_answer_hook_set([](PromptDialog& d) {
    EXPECT_EQ(d.title, wide_of(u"Search List"));
    EXPECT_EQ(d.value, wide_of(u"first"));
    d.value = wide_of(u"second");
    return true;
  });
  EXPECT_EQ(control_services().text_prompt(nullptr, u"Search List", u"Enter the text to search for:", value, 1024,
                                           accepted),
            ServiceResult::Done);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(value, wide_of(u"second"));
  prompt_answer_hook_set([](PromptDialog&) { return false; });
  control_services().text_prompt(nullptr, u"Search", u"Enter the text to search for:", value, 1024, accepted);
  EXPECT_FALSE(accepted);

  // The number prompt: 0 is refused by its range, 7 taken.
  NumberPromptRequest request;
  request.title.assign_wide(u"Jump To Line");
  request.prompt.assign_wide(u"Line:");
  request.minimum = 1;
  request.maximum = 10;
  int64_t number = 3;
  tools_uninstall();
  EXPECT_EQ(control_services().number_prompt(nullptr, request, number, accepted),
            ServiceResult::NotAvailable);
  tools_install();
  static std::vector<std::u16string> answers;
  answers = {u"0", u"7"};
  prompt_answer_hook_set([](PromptDialog& d) {
    if (answers.size() == 2) {
      EXPECT_EQ(d.value, wide_of(u"3"));
    }
    d.value = wide_of(answers.front().c_str());
    answers.erase(answers.begin());
    return true;
  });
  EXPECT_EQ(control_services().number_prompt(nullptr, request, number, accepted),
            ServiceResult::Done);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(number, 7);
  ASSERT_EQ(boxes_seen().size(), 1u);
  EXPECT_EQ(boxes_seen()[0].text, u"The value must be at least 1.");

  // No page named: nothing to offer.
  EXPECT_FALSE(control_services().speller_download_known());
  product_identity().speller_download = String("https://example.org/speller");
  EXPECT_TRUE(control_services().speller_download_known());

  tools_uninstall();
  EXPECT_FALSE(control_services().speller_download_known());
}

// The port field is made by its class name once the tools are installed:
// by the factory, in a layout text, and as the copy of a template (a
// table's cells are copied so); without the tools the layout text names an
// unknown type.
TEST_F(ToolsServices, ThePortFieldIsMadeByItsClassName) {
  EXPECT_EQ(create_control_by_name("PortEditbox"), nullptr);
  tools_install();
  std::unique_ptr<Control> made(create_control_by_name("PortEditbox"));
  EXPECT_NE(dynamic_cast<PortEditbox*>(made.get()), nullptr);
  EXPECT_EQ(create_control_by_name("portEditbox"), nullptr);
  // A second registration of a known name is refused.
  EXPECT_FALSE(control_factory_register(control_factory_entry<PortEditbox>(ControlType::Combobox, "Combobox")));

  PortEditbox original;
  original.text_set("2121");
  std::unique_ptr<Control> copy(clone_control_by_type(&original));
  auto* port_copy = dynamic_cast<PortEditbox*>(copy.get());
  ASSERT_NE(port_copy, nullptr);
  EXPECT_EQ(port_copy->port_get(), 2121);
  Combobox plain;
  std::unique_ptr<Control> plain_copy(clone_control_by_type(&plain));
  EXPECT_NE(dynamic_cast<Combobox*>(plain_copy.get()), nullptr);
  EXPECT_EQ(dynamic_cast<PortEditbox*>(plain_copy.get()), nullptr);

  Dialog d;
  d.no_state_exchange = true;
  ASSERT_TRUE(d.layout_parse("text { text='Port:' };PortEditbox { text='990'; name='port'; samerow; bold };", nullptr,
                             nullptr));
  auto* port = dynamic_cast<PortEditbox*>(d.form.control_find("port"));
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port->port_get(), 990);
  EXPECT_TRUE(port->validate());

  tools_uninstall();
  Dialog without;
  without.no_state_exchange = true;
  String error;
  EXPECT_FALSE(without.layout_parse("PortEditbox { text='21' };", nullptr, &error));
  EXPECT_EQ(std::string(error.c_str()).rfind("Invalid type: PortEditbox", 0), 0u) << error.c_str();
}

}  // namespace
