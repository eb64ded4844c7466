// The network branch of the folder picker: the computers, shares and
// printers of the network provider, one level at a time, each node keeping
// its children once they were asked for. Linux offers no Windows network
// provider, so the tree is empty here (the top level fails to open).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/tw_string.h"
#include "platform/net_share.h"

// Flag of network_resources_enumerate: descend into every container found.
constexpr uint32_t kNetworkEnumerateRecursive = 0x1;

struct NetworkResource {
  bool valid = false;
  uint32_t scope = 0;
  uint32_t type = 0;
  uint32_t display_type = 0;
  uint32_t usage = 0;
  String local_name;
  String remote_name;
  String comment;
  String provider;
  // A copy of the provider's record whose texts point at the four Strings
  // above, handed back to the provider as the container to enumerate.
  NETRESOURCEA native{};
  std::vector<std::unique_ptr<NetworkResource>> children;
  bool expanded = false;

  NetworkResource() = default;
  NetworkResource(const NetworkResource&) = delete;
  NetworkResource& operator=(const NetworkResource&) = delete;

  void assign(const NETRESOURCEA& record);
  bool is_container() const { return (usage & RESOURCEUSAGE_CONTAINER) != 0; }
};

using NetworkResourceList = std::vector<std::unique_ptr<NetworkResource>>;

// Fills an empty list with the level under the container (null: the top);
// a list that holds entries is left as it is (true). False with the
// provider's error when the level cannot be opened.
bool network_resources_enumerate(NetworkResourceList* list, uint32_t flags, NETRESOURCEA* container);
// The children of parent (null: the top level into list); a parent already
// expanded gives true at once.
bool network_resources_expand(NetworkResourceList* list, uint32_t flags, NetworkResource* parent);
