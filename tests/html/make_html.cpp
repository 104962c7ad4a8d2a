// Test driver: turns an ANSI bulletin into its HTML page, feeding the
// bulletin in small blocks as the program will.
//   gazetron_make_html NEWS.ANS NEWS.HTM [TITLE]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "format/html_bulletin.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: gazetron_make_html BULLETIN.ANS PAGE.HTM [TITLE]\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "gazetron_make_html: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary);
  gazetron::HtmlBulletin page(argc == 4 ? argv[3] : "");
  std::string html;
  char block[1000];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    page.feed(std::string_view(block, static_cast<size_t>(in.gcount())), html);
    out << html;
    html.clear();
  }
  page.finish(html);
  out << html;
  out.close();
  if (!out) {
    std::cerr << "gazetron_make_html: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
