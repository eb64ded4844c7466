#include "core/tw_memory_release.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "core/tw_fatal.h"
#include "core/tw_memory.h"

namespace {

// The registry: the registered objects in the order they registered, under a
// recursive lock (an allocation failure inside a registration may run a
// release walk on the same thread).
struct Registry {
  std::recursive_mutex lock;
  std::vector<Exhaustable*> objects;
};

alignas(Registry) unsigned char g_registry_storage[sizeof(Registry)];
Registry* const g_registry = reinterpret_cast<Registry*>(g_registry_storage);
// True before the first use and again once the exit-time destructor ran.
std::atomic<bool> g_registry_gone{true};
std::atomic<int> g_warn_count{0};

constexpr int kWarnLimit = 50000;
constexpr auto kTryLockTime = std::chrono::milliseconds(5);
constexpr auto kTryLockStep = std::chrono::microseconds(100);

// Takes the registry's lock when it can be had within kTryLockTime. The
// lock is tried in short steps rather than with a timed wait: the timed
// waits of the standard library go through a call (pthread_mutex_clocklock)
// that the thread checkers cannot see, so they would misread every pass.
bool registry_lock_within(std::unique_lock<std::recursive_mutex>& hold) {
  const auto deadline = std::chrono::steady_clock::now() + kTryLockTime;
  for (;;) {
    if (hold.try_lock()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kTryLockStep);
  }
}

void registry_destroy() {
  g_registry_gone.store(true);
  g_registry->~Registry();
}

Registry* exhaustable_registry_get() {
  static const bool created = [] {
    new (g_registry_storage) Registry;
    g_registry_gone.store(false);
    std::atexit(registry_destroy);
    return true;
  }();
  (void)created;
  return g_registry_gone.load() ? nullptr : g_registry;
}

// Before the program's main routine: the default new handler is in force
// from the first allocation on, and the report has its advice.
const bool g_startup_done = [] {
  out_of_memory_handler_install();
  out_of_memory_advice_set_default();
  return true;
}();

}  // namespace

Exhaustable::~Exhaustable() { exhaustable_unregister(this); }

bool Exhaustable::release_memory() {
  internal_error_raise("tw_thread", 728);
  return false;
}

void exhaustable_register(Exhaustable* object) {
  Registry* registry = exhaustable_registry_get();
  if (!registry || !object) return;
  std::lock_guard<std::recursive_mutex> hold(registry->lock);
  if (registry->objects.capacity() == 0) registry->objects.reserve(500);
  registry->objects.push_back(object);
}

void exhaustable_unregister(Exhaustable* object) {
  Registry* registry = exhaustable_registry_get();
  if (!registry || !object) return;
  std::lock_guard<std::recursive_mutex> hold(registry->lock);
  std::vector<Exhaustable*>& objects = registry->objects;
  for (size_t i = objects.size(); i-- > 0;) {
    if (objects[i] == object) {
      objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

bool exhaustables_warn() {
  low_memory_pass_set(true);
  if (g_warn_count.fetch_add(1, std::memory_order_relaxed) >= kWarnLimit) return false;
  Registry* registry = exhaustable_registry_get();
  if (!registry) return false;
  // Walking without the lock would race with threads that add or remove
  // objects: when the lock cannot be had in time, this pass releases nothing.
  std::unique_lock<std::recursive_mutex> hold(registry->lock, std::defer_lock);
  if (!registry_lock_within(hold)) return false;
  bool released = false;
  try {
    // By index: a release operation may destroy Exhaustable objects (its own
    // cache entries, say), which shortens the list under the walk.
    for (size_t i = 0; i < registry->objects.size(); ++i)
      if (registry->objects[i]->release_memory()) released = true;
  } catch (...) {
  }
  return released;
}

void exhaustable_registry_compact() {
  try {
    Registry* registry = exhaustable_registry_get();
    if (!registry) return;
    std::unique_lock<std::recursive_mutex> hold(registry->lock, std::defer_lock);
    if (!registry_lock_within(hold)) return;
    std::vector<Exhaustable*>().swap(registry->objects);
  } catch (...) {
  }
}

void exhaustion_raise(int size) {
  exhaustable_registry_compact();
  new_handler_call(size > 0 ? static_cast<size_t>(size) : 0);
  throw std::bad_alloc();
}

