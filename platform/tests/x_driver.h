// An X server of its own for a test that drives a program with xdotool and,
// when it asks, photographs the screen with xwd: the tools are looked up,
// Xvfb is started and the two command prefixes are made for its display.
// The steps a test drives go through run(), which remembers whether every
// one succeeded; photograph() keeps a rectangle of the screen as a PNG.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/tests/program_lines.h"
#include "platform/tests/xvfb_server.h"
#include "platform/tests/xwd_image.h"

struct XDriver {
  XvfbServer server;
  std::string xdotool;  // "DISPLAY=:N xdotool ", followed by the arguments
  std::string xwd;      // writes the whole screen into the shot file
  std::string shot;     // the shot file xwd writes
  bool driven = true;   // whether every run() so far succeeded

  // Empty when the server runs; otherwise why the test cannot (a tool is
  // missing or Xvfb does not start), for GTEST_SKIP. An empty shot file
  // name leaves xwd out.
  std::string start(const std::string& shot_file = "", const char* screen = "1024x768x24") {
    bool photographs = !shot_file.empty();
    if (!program_on_path("Xvfb") || !program_on_path("xdotool") || (photographs && !program_on_path("xwd"))) {
      return photographs ? "Xvfb, xwd or xdotool is not installed" : "Xvfb or xdotool is not installed";
    }
    if (!server.start(screen)) return "Xvfb cannot start";
    xdotool = "DISPLAY=" + server.display + " xdotool ";
    shot = shot_file;
    if (photographs) xwd = "xwd -root -silent -display " + server.display + " > '" + shot + "'";
    return "";
  }

  // xdotool with these arguments on the display (ended after 60 s); a step
  // that fails leaves driven false.
  void run(const std::string& args) {
    std::string command = "DISPLAY=" + server.display + " timeout 60 xdotool " + args;
    driven = driven && std::system(command.c_str()) == 0;
  }

  // xdotool with these arguments run directly, not under timeout: for steps
  // timed to tens of milliseconds (a drag in steps), which the wrapping
  // process upsets; a step that fails leaves driven false.
  void run_direct(const std::string& args) { driven = driven && std::system((xdotool + args).c_str()) == 0; }

  // The screen's rectangle (inclusive edges) written as a PNG file; false
  // when xwd could not photograph it. With screen, the whole screen's XWD
  // bytes too (for its pixels).
  bool photograph(int left, int top, int right, int bottom, const std::string& png, std::string* screen = nullptr) {
    std::string data;
    if (!screen_read(&data)) return false;
    xwd_png_write(data, left, top, right, bottom, png);
    if (screen) *screen = std::move(data);
    return true;
  }

  // The same, giving the PNG file's bytes; empty when it was not taken.
  std::string photograph_png(int left, int top, int right, int bottom, const std::string& png) {
    if (!photograph(left, top, right, bottom, png)) return "";
    return file_bytes(png);
  }

  // xwd writes the whole screen into the shot file; false when it failed.
  bool shoot() { return !xwd.empty() && std::system(xwd.c_str()) == 0; }

  // The whole screen as XWD bytes (for its pixels); false when xwd failed.
  bool screen_read(std::string* data) {
    if (!shoot()) return false;
    *data = file_bytes(shot);
    return true;
  }

  static std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};
