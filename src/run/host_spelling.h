// The names in the lines the run writes for the operator (the error
// stream, the `--check` report, the log's summary line), spelled as the
// host spells the files, so that they can be pasted into a shell or
// Explorer: the screens show the DOS names the program forms
// ("/SRV/BBS/NEWS\NEWS.TXT"), these lines the host's ("/srv/bbs/news/news.txt",
// "C:\BBS\NEWS\News.txt").
#pragma once

#include <string>
#include <string_view>

namespace gazetron {

struct RunContext;

// `text` with each DOS name the run has formed (the home directory, the
// configuration, the error log, the news file, the bulletins, PATH and the
// copies into it, the archive) given as the file system's host name for it. A name
// counts where it stands on its own: after the start, a blank, a quote or
// "(", and before the end, a blank, a quote, ",", ";", ")", or a ":" or
// "." that ends the text or comes before a blank.
std::string spelledForHost(RunContext& ctx, std::string_view text);

}  // namespace gazetron
