// An X server of its own for a test that drives a program with xdotool and,
// when it asks, photographs the screen with xwd: the tools are looked up,
// Xvfb is started and the two command prefixes are made for its display.
#pragma once

#include <string>

#include "platform/tests/program_lines.h"
#include "platform/tests/xvfb_server.h"

struct XDriver {
  XvfbServer server;
  std::string xdotool;  // "DISPLAY=:N xdotool ", followed by the arguments
  std::string xwd;      // writes the whole screen into the shot file

  // Empty when the server runs; otherwise why the test cannot (a tool is
  // missing or Xvfb does not start), for GTEST_SKIP. An empty shot file
  // name leaves xwd out.
  std::string start(const std::string& shot = "", const char* screen = "1024x768x24") {
    bool photographs = !shot.empty();
    if (!program_on_path("Xvfb") || !program_on_path("xdotool") || (photographs && !program_on_path("xwd"))) {
      return photographs ? "Xvfb, xwd or xdotool is not installed" : "Xvfb or xdotool is not installed";
    }
    if (!server.start(screen)) return "Xvfb cannot start";
    xdotool = "DISPLAY=" + server.display + " xdotool ";
    if (photographs) xwd = "xwd -root -silent -display " + server.display + " > '" + shot + "'";
    return "";
  }
};
