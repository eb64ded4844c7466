/*
 * Checks how network resources are listed and held when no network provider answers. A node copies
 * the texts of its record and remembers that it was expanded, and a list that already has entries
 * is taken as complete, so repeated calls do not ask the network again.
 */
#include <gtest/gtest.h>

#include "core/tests/test_support.h"
#include "platform/kernel.h"
#include "system/tw_net_share.h"

namespace {

TEST(NetworkShares, TheTreeIsEmptyWithoutANetworkProvider) {
  NetworkResourceList top;
  // Cleared first, so the error read below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(network_resources_enumerate(&top, 0, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_NETWORK));
  EXPECT_TRUE(top.empty());
  EXPECT_FALSE(network_resources_expand(&top, kNetworkEnumerateRecursive, nullptr));
  EXPECT_TRUE(top.empty());
}

TEST(NetworkShares, NodesKeepTheirRecordAndAreAskedOnce) {
  char local[] = "Z:", remote[] = "\\\\server\\share", provider[] = "Provider";
  NETRESOURCEA record{RESOURCE_GLOBALNET, 1, 3, RESOURCEUSAGE_CONTAINER, local, remote, nullptr, provider};
  NetworkResource node;
  node.assign(record);
  EXPECT_TRUE(node.valid);
  EXPECT_TRUE(node.is_container());
  EXPECT_EQ(bytes_of(node.remote_name), "\\\\server\\share");
  EXPECT_TRUE(node.comment.is_empty());
  // The record hands back the node's own copies of the texts.
  EXPECT_EQ(node.native.lpRemoteName, node.remote_name.data);
  EXPECT_NE(node.native.lpRemoteName, remote);
  // A missing comment is an empty text in the node but null again in the record.
  EXPECT_EQ(node.native.lpComment, nullptr);
  EXPECT_EQ(node.native.dwDisplayType, 3u);

  NetworkResourceList unused;
  // The failed attempt still marks the node as expanded. The second call therefore answers true
  // without an enumeration, and the last error stays 0.
  EXPECT_FALSE(network_resources_expand(&unused, 0, &node));
  EXPECT_TRUE(node.expanded);
  SetLastError(0);
  EXPECT_TRUE(network_resources_expand(&unused, 0, &node));
  EXPECT_EQ(GetLastError(), 0u);

  // A filled list is never enumerated again.
  NetworkResourceList filled;
  filled.push_back(std::make_unique<NetworkResource>());
  EXPECT_TRUE(network_resources_enumerate(&filled, 0, nullptr));
  EXPECT_EQ(filled.size(), 1u);
}

}  // namespace
