/*
 * Checks the two navigation predicates against fixed URL lists: may_navigate_to accepts the
 * application origin and its own about: and blob: documents, while is_application_page accepts the
 * application origin and refuses about:blank and a localhost address.
 */
#include "platform/navigation_rules.h"

#include <gtest/gtest.h>

using velkor::platform::is_application_page;
using velkor::platform::may_navigate_to;

TEST(NavigationRules, OnlyTheApplicationOriginAndItsOwnDocuments) {
  for (const char* allowed : {"velkor://app/", "velkor://app/index.html?invite=123456", "about:blank", "about:srcdoc",
                              "blob:velkor://app/4f6c2d1e-0000-4000-8000-000000000000"}) {
    EXPECT_TRUE(may_navigate_to(allowed)) << allowed;
  }
  for (const char* refused :
       {"https://wa.me/242", "http://127.0.0.1:47820/", "velkor://autre/", "velkor://app.evil/", "velkor://app@evil/",
        "file:///etc/passwd", "data:text/html,<b>x</b>", "blob:https://evil.example/x", "javascript:alert(1)"}) {
    EXPECT_FALSE(may_navigate_to(refused)) << refused;
  }
}

TEST(NavigationRules, OnlyApplicationPagesMayCallTheHost) {
  EXPECT_TRUE(is_application_page("velkor://app/"));
  EXPECT_FALSE(is_application_page("about:blank"));
  EXPECT_FALSE(is_application_page("http://localhost:47820/"));
}
