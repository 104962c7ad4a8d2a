// The feed's bytes for a few entries, its ids and times, and the text of
// code page 437 as XML.
#include "format/atom_feed.h"

#include <gtest/gtest.h>

#include <string>

namespace gazetron {
namespace {

TEST(AtomFeed, EntriesStreamInAndTheNewestDateIsTheFeeds) {
  AtomFeed feed({"  Board & \"News\"  ", "Sysop", "https://BBS.Example.org:8080/News/index.htm?x",
                 "C:\\BBS\\NEWS"});
  std::string out;
  feed.start(out);
  EXPECT_EQ(feed.updatedAt(), out.find("<updated>") + 9);
  feed.beginEntry({1996, 12, 1}, 60, " Holiday <hours> ", out);
  for (const char* line : {"", "The board stays up.", "", "", "Tea \x9B 1\x1B[0m", ""}) {
    feed.bodyLine(line, out);
  }
  feed.beginEntry({1996, 12, 20}, -330, "Links", out);
  feed.beginEntry({1996, 11, 12}, 60, "Holiday <hours>", out);
  feed.beginEntry({1996, 12, 1}, 60, "Holiday <hours>", out);
  feed.finish(out);
  EXPECT_EQ(out.substr(feed.updatedAt(), kFeedTimeLength), std::string(25, '0'));
  EXPECT_EQ(feed.updated("x"), "1996-12-20T00:00:00-05:30");
  EXPECT_EQ(feed.entries(), 4);
  const std::string id = "tag:bbs.example.org,2000:News/index.htm";
  const std::string link = "https://BBS.Example.org:8080/News/index.htm?x";
  EXPECT_EQ(out,
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n"
            "  <title>Board &amp; &quot;News&quot;</title>\n"
            "  <id>" +
                id +
                "</id>\n"
                "  <updated>0000000000000000000000000</updated>\n"
                "  <link href=\"" +
                link +
                "\"/>\n"
                "  <author><name>Sysop</name></author>\n"
                "  <generator>GAZETRON</generator>\n"
                "  <entry>\n"
                "    <title>Holiday &lt;hours&gt;</title>\n"
                "    <id>" +
                id +
                "/1996-12-01/Holiday%20%3Chours%3E</id>\n"
                "    <updated>1996-12-01T00:00:00+01:00</updated>\n"
                "    <link href=\"" +
                link +
                "\"/>\n"
                "    <content type=\"text\">The board stays up.\n\n\nTea \xC2\xA2 1\xE2\x86\x90[0m"
                "</content>\n  </entry>\n"
                "  <entry>\n"
                "    <title>Links</title>\n"
                "    <id>" +
                id +
                "/1996-12-20/Links</id>\n"
                "    <updated>1996-12-20T00:00:00-05:30</updated>\n"
                "    <link href=\"" +
                link +
                "\"/>\n"
                "    <content type=\"text\"></content>\n  </entry>\n"
                "  <entry>\n"
                "    <title>Holiday &lt;hours&gt;</title>\n"
                "    <id>" +
                id +
                "/1996-11-12/Holiday%20%3Chours%3E</id>\n"
                "    <updated>1996-11-12T00:00:00+01:00</updated>\n"
                "    <link href=\"" +
                link +
                "\"/>\n"
                "    <content type=\"text\"></content>\n  </entry>\n"
                "  <entry>\n"
                "    <title>Holiday &lt;hours&gt;</title>\n"
                "    <id>" +
                id +
                "/1996-12-01/Holiday%20%3Chours%3E/2</id>\n"
                "    <updated>1996-12-01T00:00:00+01:00</updated>\n"
                "    <link href=\"" +
                link +
                "\"/>\n"
                "    <content type=\"text\"></content>\n  </entry>\n"
                "</feed>\n");
}

TEST(AtomFeed, WithoutAnAddressWithAHostTheIdsTakeTheBulletinsName) {
  const struct {
    const char* url;
    const char* board;
    const char* id;
  } cases[] = {
      {"", "C:\\BBS\\NEWS", "tag:localhost,2000:NEWS"},
      {"", "/srv/bbs/Board News", "tag:localhost,2000:Board%20News"},
      {"news.htm", "NEWS", "tag:localhost,2000:NEWS"},
      {"https://bbs.example.org", "NEWS", "tag:bbs.example.org,2000:NEWS"},
      {"https://bbs.example.org/", "NEWS", "tag:bbs.example.org,2000:NEWS"},
      {"http://user@bbs.example.org./a b/\x81", "NEWS", "tag:bbs.example.org,2000:a%20b/%C3%BC"},
      {"https://-bad-.org/x", "NEWS", "tag:localhost,2000:NEWS"},
      {"https://[::1]/x", "NEWS", "tag:localhost,2000:NEWS"},
  };
  for (const auto& c : cases) {
    AtomFeed feed({"T", "A", c.url, c.board});
    std::string out;
    feed.start(out);
    EXPECT_NE(out.find(std::string("<id>") + c.id + "</id>"), std::string::npos) << c.url << "\n"
                                                                                 << out;
  }
  AtomFeed empty({"T", "A", "", "NEWS"});
  std::string out;
  empty.start(out);
  empty.finish(out);
  EXPECT_EQ(empty.updated("1996-03-15T00:00:00+00:00"), "1996-03-15T00:00:00+00:00");
  EXPECT_EQ(out.find("<link"), std::string::npos);
}

// An ampersand the address's path keeps is escaped in every id, the
// entries' as the feed's, so the feed stays well-formed XML.
TEST(AtomFeed, AnAmpersandInTheAddressIsEscapedInEveryId) {
  AtomFeed feed({"T", "A", "https://bbs.example.org/a&b/news.htm", "NEWS"});
  std::string out;
  feed.start(out);
  feed.beginEntry({1996, 12, 1}, 0, "Hours", out);
  feed.finish(out);
  EXPECT_NE(out.find("<id>tag:bbs.example.org,2000:a&amp;b/news.htm</id>"), std::string::npos)
      << out;
  EXPECT_NE(out.find("<id>tag:bbs.example.org,2000:a&amp;b/news.htm/1996-12-01/Hours</id>"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("a&b"), std::string::npos) << out;
}

TEST(AtomFeed, TextIsUtf8GlyphsWithNoControlXmlForbids) {
  std::string out;
  appendXmlText(out, std::string("a\tb\x01\x07\x1A\x1B\x7F\xCD\xFF<&>\"\0", 15));
  EXPECT_EQ(out,
            "a\tb\xE2\x98\xBA\xE2\x80\xA2\xE2\x86\x92\xE2\x86\x90\xE2\x8C\x82\xE2\x95\x90\xC2\xA0"
            "&lt;&amp;&gt;&quot; ");
}

TEST(FeedTime, MidnightWithTheOffset) {
  EXPECT_EQ(feedTime({1996, 3, 5}, 0), "1996-03-05T00:00:00+00:00");
  EXPECT_EQ(feedTime({2026, 12, 31}, 345), "2026-12-31T00:00:00+05:45");
  EXPECT_EQ(feedTime({1, 1, 1}, -600), "0001-01-01T00:00:00-10:00");
  EXPECT_EQ(feedTime({1996, 3, 5}, 0).size(), kFeedTimeLength);
}

TEST(CalendarDay, OnlyDaysOfTheCalendar) {
  const struct {
    long long number;
    bool day;
  } cases[] = {{19960315, true},  {19960229, true},  {19000229, false}, {20000229, true},
               {19970229, false}, {19961231, true},  {19961232, false}, {19960015, false},
               {19961300, false}, {19960400, false}, {19960431, false}, {0, false},
               {101, true},       {99991231, true},  {100000101, false}};
  for (const auto& c : cases) EXPECT_EQ(calendarDay(c.number).has_value(), c.day) << c.number;
  EXPECT_EQ(calendarDay(19960315)->day, 15);
}

}  // namespace
}  // namespace gazetron
