// fake-plugin-checker: speaks the checker program's side of the exchange files with answers from a
// script, so the host's side is tested without any module. Arguments: exchange folder, module path,
// mode; the script is the file VARNELO_FAKE_CHECKER_SCRIPT names. Script lines: "COMMAND<TAB>answer"
// (the answer's "\n" become line ends, "\0" a NUL byte; several lines of one command answer in turn,
// the last one again and again), "COMMAND<TAB>@hang" (never answers and leaves the
// request files), "COMMAND<TAB>@exit" (ends without an answer). A command without a line answers "__error__".
// Each request is appended to VARNELO_TEST_PLUGIN_LOG.
#include "tests/plugins/TestPluginLog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
std::string Unescape(std::string const& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '\\' && i + 1 < text.size())
    {
      char const next = text[++i];
      out += next == 'n' ? '\n' : next == '0' ? '\0' : next == 'r' ? '\r' : next;
    }
    else
      out += text[i];
  }
  return out;
}

std::string BaseName(std::string const& path)
{
  size_t const slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(std::string const& path)
{
  return access(path.c_str(), F_OK) == 0;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 4)
    return 2;
  std::string const folder = argv[1];
  std::string const base = folder + "/" + BaseName(argv[2]);
  std::map<std::string, std::vector<std::string>> answers;
  std::map<std::string, size_t> asked;
  if (char const* script = std::getenv("VARNELO_FAKE_CHECKER_SCRIPT"))
  {
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line))
    {
      size_t const tab = line.find('\t');
      if (tab != std::string::npos)
        answers[line.substr(0, tab)].push_back(Unescape(line.substr(tab + 1)));
    }
  }
  for (;;)
  {
    if (!Exists(base + ".req_ready"))
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    std::ifstream body(base + ".req_body", std::ios::binary);
    std::stringstream text;
    text << body.rdbuf();
    std::string command = text.str();
    command = command.substr(0, command.find('\0'));
    auto const found = answers.find(command);
    std::string answer = "__error__";
    if (found != answers.end())
    {
      size_t& turn = asked[command];
      answer = found->second[std::min(turn, found->second.size() - 1)];
      ++turn;
    }
    if (command == "quit" && found == answers.end())
      answer = "1";
    // A hang leaves the request as it came, for the test to look at.
    if (answer != "@hang")
      std::remove((base + ".req_ready").c_str());
    TestPluginLog("fake-plugin-checker", command.c_str());
    if (answer == "@hang")
      for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (answer == "@exit")
      return 0;
    {
      std::ofstream out(base + ".ans_body", std::ios::binary | std::ios::trunc);
      out << answer;
    }
    {
      std::ofstream ready(base + ".ans_ready", std::ios::binary | std::ios::trunc);
      ready << ' ';
    }
    if (command == "quit")
      return 0;
  }
}
