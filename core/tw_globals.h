// The framework's process-wide objects: how they come into being before the
// program's work starts and go away after it ends.
//
// C++ constructs the global objects of one source file in the order of their
// definition, but gives no order across files, and a global whose
// constructor or destructor uses a global of another file may run before it
// exists or after it is gone. So no process-wide object with a constructor is
// a plain global. Each is a function-local static behind an accessor
// function:
//
//   SkinPictureCache& skin_picture_cache() {
//     static SkinPictureCache cache;
//     return cache;
//   }
//   TW_PROCESS_GLOBAL(kGlobalSkinPictureCache, skin_picture_cache);
//
// The accessor builds the object on first use, so a caller never sees it
// unbuilt, and the run-time library destroys it at exit in the reverse order
// of construction. TW_PROCESS_GLOBAL enters the accessor in the start-up
// list; process_globals_start, the first thing the program does, runs the
// listed accessors in the order of ProcessGlobalOrder, which fixes the order
// of construction and so the reverse order of destruction at exit. An object
// touched earlier (by another object's constructor) is simply built earlier.
//
// Objects whose initial state is constant (empty lists and tables without
// chains, null handles, zeroed contexts, fixed texts such as the default
// date formats "m/d/y" and "m/d/y h:ii:ssap") are constant-initialised
// globals and need no entry.
#pragma once

// The start-up order of the process-wide objects, earliest first. Each
// subsystem registers its objects at its rank; objects of one rank are built
// in the order they registered.
enum ProcessGlobalOrder : int {
  kGlobalPictures = 100,           // the lazily loaded pictures of the main window and the help viewer
  kGlobalProductIcon = 200,        // the product icon handle
  kGlobalMainWindowOwner = 300,    // its reset destroys the main window at exit
  kGlobalNumberTables = 400,       // the hash tables of numbers keyed by texts
  kGlobalInstanceMutex = 500,      // released and closed at exit
  kGlobalBlowfishContext = 600,    // keyed later by the settings start-up
  kGlobalSettingsStore = 700,      // the settings store's texts and list
  kGlobalEditorWindowOwner = 800,  // the interface editor's window
  kGlobalSkinPictureCache = 900,
  kGlobalPictureCaches = 1000,          // the device bitmap cache and the picture caches
  kGlobalPictureCachesReleaser = 1100,  // after the tables it releases
  kGlobalLibraryHandles = 1200,         // dynamic libraries freed at exit
};

using ProcessGlobalBuilder = void (*)();

// Enters a builder in the start-up list; returns true. Once the start-up has
// run, the builder runs at once. Meant for static initialisers (through
// TW_PROCESS_GLOBAL), which run on the one thread that exists then.
bool process_global_register(int order, ProcessGlobalBuilder builder);

// Runs every registered builder, in ascending order (registration order
// within one order), once; later calls do nothing. Returns the number of
// builders run by this call.
int process_globals_start();

// Registers accessor (a function returning a reference to a function-local
// static) to be run by process_globals_start at the given order.
#define TW_PROCESS_GLOBAL(order, accessor)                                  \
  [[maybe_unused]] static const bool accessor##_process_global_registered = \
      process_global_register((order), [] { (void)accessor(); })
