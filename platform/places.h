// The places a person browses and what the desktop calls a file: the
// roots of the file systems ("/", the home folder and the mounted file
// systems that hold files, from /proc/self/mounts) and the file types of
// shared-mime-info (the globs2 tables and the type files' comments under
// the XDG data folders). Paths and names are Linux ones (UTF-8 bytes as
// the file system has them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The mount points of a mounts table (the form of /proc/self/mounts), in
// the table's order: octal escapes ("\040") decoded, pseudo file systems
// (proc, sysfs, cgroups, devices, tmpfs and the like), "/" and mount points
// below /proc, /sys and /dev left out, each point once.
std::vector<std::string> mount_points_parse(std::string_view table);

// "/", the home folder, then the mount points of this process's mounts
// table that are folders, each once.
std::vector<std::string> file_system_roots();

// One pattern of a globs2 table.
struct MimeGlob {
  int weight = 50;
  std::string type;     // "text/html"
  std::string pattern;  // "*.html"
  bool case_sensitive = false;
};
// The lines of a globs2 table ("weight:type:pattern[:flags]"); comments and
// malformed lines are skipped.
std::vector<MimeGlob> mime_globs_parse(std::string_view table);
// The type the patterns give a file name: the highest weight wins, then the
// longest pattern, then the first. Empty when none matches.
std::string mime_type_match(const std::vector<MimeGlob>& globs, const std::string& name);
// The untranslated comment of a shared-mime-info type file ("HTML
// document"), its entities decoded; empty when it has none.
std::string mime_comment_parse(std::string_view xml);

// The desktop's description of a file name's type ("PNG image"); empty when
// the name's type or its description is unknown. The tables are read once.
std::string file_type_description(const std::string& name);
