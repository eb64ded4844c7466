/*
 * Builds a tree of network resources from the WNet enumeration, one container at a time.
 * network_resources_enumerate reads records in batches and copies each into a heap node of its
 * own; with the recursive flag it descends into containers at once, otherwise
 * network_resources_expand fills a node's children on request. The native record in each node is
 * what WNet gets back as the container to list.
 */
#include "system/tw_net_share.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel.h"

namespace {

constexpr int kMaxBatches = 500;
constexpr DWORD kBatchBytes = 16384;
// With 32-byte records (32-bit pointers) the buffer holds 16384 / 32 = 512; with 48-byte records
// (64-bit pointers) it holds only 341.
constexpr DWORD kMaxEntriesPerBatch = 512;

void text_copy(String* out, const char* text) {
  out->free();
  if (text) out->assign_cstr(text);
}

char* text_pointer(String& s) { return s.is_empty() ? nullptr : s.data; }

}  // namespace

void NetworkResource::assign(const NETRESOURCEA& record) {
  scope = record.dwScope;
  type = record.dwType;
  display_type = record.dwDisplayType;
  usage = record.dwUsage;
  text_copy(&local_name, record.lpLocalName);
  text_copy(&remote_name, record.lpRemoteName);
  text_copy(&comment, record.lpComment);
  text_copy(&provider, record.lpProvider);
  // The copied pointers still lead into the batch buffer, which the next round clears, so they are
  // redirected to this node's own strings.
  native = record;
  native.lpLocalName = text_pointer(local_name);
  native.lpRemoteName = text_pointer(remote_name);
  native.lpComment = text_pointer(comment);
  native.lpProvider = text_pointer(provider);
  valid = true;
}

bool network_resources_enumerate(NetworkResourceList* list, uint32_t flags, NETRESOURCEA* container) {
  // A filled list is kept as it is, so a repeated call adds no duplicates.
  if (!list->empty()) return true;
  HANDLE enumeration = nullptr;
  if (WNetOpenEnumA(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, container, &enumeration) != 0 || !enumeration)
    return false;
  std::vector<unsigned char> buffer(kBatchBytes);
  for (int round = 0; round < kMaxBatches; ++round) {
    std::memset(buffer.data(), 0, buffer.size());
    DWORD count = 0xFFFFFFFF, size = kBatchBytes;
    DWORD result = WNetEnumResourceA(enumeration, &count, buffer.data(), &size);
    if (result != 0 && result != ERROR_MORE_DATA) break;
    if (count == 0 || count == 0xFFFFFFFF) break;
    // The batch cannot hold more records than fit in the buffer.
    count = std::min<DWORD>({count, kMaxEntriesPerBatch, kBatchBytes / sizeof(NETRESOURCEA)});
    const NETRESOURCEA* records = reinterpret_cast<const NETRESOURCEA*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      list->push_back(std::make_unique<NetworkResource>());
      NetworkResource& node = *list->back();
      node.assign(records[i]);
      if ((flags & kNetworkEnumerateRecursive) && node.is_container()) {
        node.expanded = true;
        network_resources_enumerate(&node.children, flags, &node.native);
      }
    }
  }
  // Closing the handle can change the last error, so the enumeration's own is put back afterwards.
  DWORD error = GetLastError();
  WNetCloseEnum(enumeration);
  SetLastError(error);
  return true;
}

bool network_resources_expand(NetworkResourceList* list, uint32_t flags, NetworkResource* parent) {
  if (!parent) return network_resources_enumerate(list, flags, nullptr);
  if (parent->expanded) return true;
  parent->expanded = true;
  return network_resources_enumerate(&parent->children, flags, &parent->native);
}
