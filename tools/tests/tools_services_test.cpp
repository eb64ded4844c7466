// The tool windows as the controls' services: installed by tools_install
// and taken out again; the text and number prompts answered by their test
// hook (the number prompt's range check refusing first); the speller's
// download page offered only when the product names one.
#include <string>
#include <vector>

#include "controls/services/tw_control_services.h"
#include "controls/tests/controls_test_support.h"
#include "tools/about/tw_about.h"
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

}  // namespace
