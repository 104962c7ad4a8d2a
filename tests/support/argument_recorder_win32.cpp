// A stand-in editor for the tests of the Windows command interpreter: it
// writes how many arguments it was given and each of them, one a line, to
// arguments.txt beside itself, and ends.
#include <cstdio>
#include <string>

#include "platform/windows_api.h"

int main(int argc, char** argv) {
  char self[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path(self, length);
  path = path.substr(0, path.find_last_of('\\') + 1) + "arguments.txt";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return 1;
  std::fprintf(out, "%d\n", argc - 1);
  for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  std::fclose(out);
  return 0;
}
