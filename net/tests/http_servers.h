// HTTP servers for the HTTP client's tests, started on loopback by the
// tests: the scripted server of servers/http_server.py and nginx serving a
// folder over TLS with a certificate of the test CA.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/tests/tls_test_support.h"

namespace test_servers {

// The scripted HTTP server; every request line it receives is logged.
struct ScriptedHttp {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string log_path;

  ScriptedHttp() {
    log_path = folder.file("requests.log");
    std::vector<std::string> argv = {python(), source_dir() + "/net/tests/servers/http_server.py", "--log", log_path};
    if (process.start(argv, folder.file("output.txt"))) port = process.ready_port(60000);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  std::vector<std::string> requests() const {
    std::vector<std::string> out;
    std::ifstream in(log_path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
};

inline bool nginx_installed() { return ::access("/usr/sbin/nginx", X_OK) == 0; }

// nginx with TLS on a free loopback port, serving the folder www and the
// locations given (server-block text).
struct NginxTls {
  TempFolder folder;
  Process process;
  int port = 0;
  std::string www;

  NginxTls(const std::string& cert, const std::string& key, const std::string& locations) {
    www = folder.file("www");
    std::filesystem::create_directories(www);
    std::filesystem::create_directories(folder.file("logs"));
    port = free_port(SOCK_STREAM);
    std::ofstream conf(folder.file("nginx.conf"));
    conf << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
         << "pid " << folder.file("nginx.pid") << ";\nerror_log " << folder.file("logs/error.log") << ";\n"
         << "events { worker_connections 64; }\n"
         << "http {\n  access_log off;\n"
         << "  client_body_temp_path " << folder.file("body") << ";\n"
         << "  proxy_temp_path " << folder.file("proxy") << ";\n"
         << "  fastcgi_temp_path " << folder.file("fastcgi") << ";\n"
         << "  uwsgi_temp_path " << folder.file("uwsgi") << ";\n"
         << "  scgi_temp_path " << folder.file("scgi") << ";\n"
         << "  server {\n    listen 127.0.0.1:" << port << " ssl;\n"
         << "    ssl_certificate " << cert << ";\n    ssl_certificate_key " << key << ";\n"
         << "    root " << www << ";\n"
         << locations << "  }\n}\n";
    conf.close();
    if (!process.start({"/usr/sbin/nginx", "-p", folder.path, "-e", folder.file("logs/error.log"), "-c",
                        folder.file("nginx.conf")},
                       folder.file("nginx.txt")) ||
        !tcp_port_ready(port, 30000))
      port = 0;
  }

  std::string log() const {
    std::ifstream in(folder.path + "/logs/error.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

}  // namespace test_servers
