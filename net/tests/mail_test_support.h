// Helpers of the mail tests: files in a temporary folder and Python's
// standard library (zipfile, email) as an independent reader of what the
// code wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/tests/test_servers.h"
#include "net/tests/tls_test_support.h"

namespace mail_test {

inline void file_write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string file_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a Python script with arguments; its standard output and error.
inline std::string python_run(const test_servers::TempFolder& folder, const std::string& script,
                              const std::vector<std::string>& args) {
  std::string script_path = folder.file("script.py");
  std::string output_path = folder.file("python-output.txt");
  file_write(script_path, script);
  std::remove(output_path.c_str());
  std::vector<std::string> argv = {test_servers::python(), script_path};
  argv.insert(argv.end(), args.begin(), args.end());
  test_servers::run_command(argv, output_path);
  return file_read(output_path);
}

}  // namespace mail_test
