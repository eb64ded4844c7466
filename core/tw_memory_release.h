// Objects that can give memory back on demand, and the out-of-memory path.
//
// Objects holding memory they could release (caches above all) derive from
// Exhaustable and are listed in one process-wide registry. When an
// allocation fails, every registered object is asked to release memory and
// the allocation is retried; only when nothing more can be released does the
// program report "Out Of Memory" and end.
#pragma once

#include <cstddef>

// A release pass may run on any thread at any time, so the registry must
// only ever hold whole objects. Each concrete class therefore enters itself
// at the end of its own constructors (exhaustable_register (this), once the
// object is complete) and leaves first thing in its destructor
// (exhaustable_unregister (this)); the base constructors register nothing.
// Registering in the base would let a pass call into an object whose derived
// part does not exist yet.
class Exhaustable {
 public:
  Exhaustable() = default;
  Exhaustable(const Exhaustable&) {}
  Exhaustable& operator=(const Exhaustable&) { return *this; }
  // Leaves the registry, for a class that registered but did not leave in
  // its own destructor (a pass may then already have reached a half
  // destroyed object: derived classes leave first).
  virtual ~Exhaustable();

  // Releases what the object can give back; true when it released anything.
  // Every concrete class overrides it: the base version is an internal fatal
  // error.
  virtual bool release_memory();
};

// Registry entry and removal; nothing when the registry is gone (after its
// exit-time destructor ran). Called by the concrete classes' constructors and
// destructors (see above).
void exhaustable_register(Exhaustable* object);
void exhaustable_unregister(Exhaustable* object);

// The release walk: marks that a low-memory pass ran, then asks every
// registered object, in the order they registered, to release memory. True
// when any of them released something. Gives up (false) from its 50,001st
// call on, when the registry is gone, and when the registry's lock cannot be
// had within 5 ms (another thread is changing it). An exception thrown by an
// object ends the walk with the result gathered so far.
bool exhaustables_warn();

// Empties the registry (frees its storage, calls no object) under the same
// 5 ms try-lock; the registry starts again from the next registration.
// Nothing when the registry is gone or the lock cannot be had.
void exhaustable_registry_compact();

// Raises the out-of-memory failure for a failed allocation of size bytes:
// the registry is compacted, the installed new handler gets one more call
// with the size, then std::bad_alloc is thrown.
[[noreturn]] void exhaustion_raise(int size);

// The framework's own new handler, which reports through the exception
// dialog, is system/tw_out_of_memory_report.h's.
