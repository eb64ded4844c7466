// The tool windows as the controls' services: installed by tools_install
// and taken out again; the text prompt answered by its test hook; the
// speller's download page offered only when the product names one.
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

  // No page named: nothing to offer.
  EXPECT_FALSE(control_services().speller_download_known());
  product_identity().speller_download = String("https://example.org/speller");
  EXPECT_TRUE(control_services().speller_download_known());

  tools_uninstall();
  EXPECT_FALSE(control_services().speller_download_known());
}

}  // namespace
