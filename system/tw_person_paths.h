// Paths as a person reads and types them. The program keeps its paths in
// their Windows form ("C:\home\ann\site", platform/file_names.h); a person
// on Linux reads and types Linux paths ("/home/ann/site"). These two are the
// one crossing between the forms for everything shown to a person (fields,
// titles, lists, messages, logs) and everything a person types; files that
// store paths keep the Windows form.
//
// path_for_person: a drive path of C: loses its drive ("C:\" is "/"), every
// "\" becomes "/", and the escapes of the characters Linux allows in a name
// but Windows does not (: " < > | and a blank or dot that ends a name)
// become those characters again. Escapes that a person could not type back
// unchanged stay as they are: "\" (a separator when typed), "*" and "?"
// (wildcards when typed), control characters and bytes that are no UTF-8.
// Paths without the C: drive (relative ones, other drives, network paths)
// only change their separators.
//
// path_from_person: a path that begins with "/" becomes the drive path of C:
// with each component's : " < > | and ending blank or dot escaped as a
// file's name would be; "\" and "/" both separate (as they do in the
// program), and are written "\"; a Windows-form path is taken as it stands
// apart from its separators.
//
// For every path the program holds, path_from_person(path_for_person(p))
// names the same file as p.
#pragma once

#include <string>
#include <vector>

#include "core/tw_string.h"

std::u16string path_for_person(const std::u16string& path);
std::u16string path_from_person(const std::u16string& text);
// The same over UTF-16 Strings.
String path_for_person(const String& path);
String path_from_person(const String& text);

// A file's link as other programs read it: "file://" and the file's Linux
// path with every byte but letters, digits, "-._~" and "/" percent-escaped,
// so any name Linux allows comes back exactly. A path that names no local
// file (another drive, a network path) is linked by its person's form.
std::u16string file_link_for(const std::u16string& path);

// A command line as a person reads it, and could type it into a shell: each
// argument that is a drive path of C: in its Linux form, the arguments
// joined by blanks, an argument that holds anything but letters, digits
// and -_./:=@%+, (or any character beyond ASCII) in single quotes (a quote inside as '\'').
std::u16string command_line_for_person(const std::vector<std::u16string>& arguments);
// The same for a Windows command line, split into its program and
// arguments as the program's process start splits it.
String command_line_for_person(const String& line);
