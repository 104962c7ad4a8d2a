// The console on a POSIX host: the bytes it sends to a real pseudo-terminal,
// the plain log it picks when its output is not a terminal, and the terminal
// modes it leaves behind.
#include "platform/terminal_console_posix.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/plain_log_console.h"
#include "platform/terminal_input_posix.h"
#include "support/test_board.h"

namespace gazetron {
namespace {

using testing::visible;

// Everything readable from `fd` until it has been quiet for a moment.
std::string drain(int fd) {
  std::string bytes;
  for (;;) {
    pollfd request{fd, POLLIN, 0};
    if (::poll(&request, 1, 200) <= 0 || !(request.revents & POLLIN)) return bytes;
    char block[4096];
    ssize_t n = ::read(fd, block, sizeof block);
    if (n <= 0) return bytes;
    bytes.append(block, static_cast<size_t>(n));
  }
}

// A stuck wait must fail the test rather than hang the suite.
class Watchdog {
 public:
  Watchdog() { ::alarm(20); }
  ~Watchdog() { ::alarm(0); }
};

TEST(Cp437, GlyphsInUtf8) {
  const struct {
    unsigned char byte;
    const char* utf8;
  } cases[] = {
      {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xBB, "\u2557"}, {0xC4, "\u2500"}, {0xB3, "\u2502"},
      {0x1B, "\u2190"}, {0x01, "\u263A"}, {0x02, "\u263B"}, {0x07, "\u2022"}, {0x0A, "\u25D9"},
      {0x0C, "\u2640"}, {0x0D, "\u266A"}, {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9B, "\u00A2"},
      {0xB0, "\u2591"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
      {0x00, " "},      {'A', "A"},       {' ', " "},       {'~', "~"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(cp437Glyph(c.byte)), c.utf8) << static_cast<int>(c.byte);
  }
  EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB x\x01"), "\u2554\u2550\u2557 x\u263A");
}

// Given output that is not a terminal, the console is the plain log, written
// to that descriptor; keys from input that is no terminal never keep it
// waiting.
TEST(TerminalLog, OutputThatIsNoTerminalGetsThePlainLog) {
  Watchdog watchdog;
  int out[2];
  int in[2];
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(in), 0);
  {
    TerminalInput keys(in[0]);
    std::unique_ptr<Console> console = makeConsole(out[1], keys);
    EXPECT_NE(dynamic_cast<PlainLogConsole*>(console.get()), nullptr);
    console->setColours(14, 4);
    console->clear();
    console->moveTo(5, 8);
    console->writeLine("Reading config file");
    console->moveTo(4, 24);
    console->write("\xC9\xCD\xBB\x1b");
    console->waitForKey();  // stdin is no terminal: returns at once
    console->clear();
    console->write("end");
  }
  ::close(out[1]);
  EXPECT_EQ(drain(out[0]),
            "Reading config file\n"
            "\u2554\u2550\u2557\u2190\n"
            "end\n");
  for (int fd : {out[0], in[0], in[1]}) ::close(fd);
}

class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Bytes as sent, without the line discipline's CR LF mapping.
    termios modes;
    ASSERT_EQ(::tcgetattr(slave_, &modes), 0);
    modes.c_oflag &= static_cast<tcflag_t>(~OPOST);
    ASSERT_EQ(::tcsetattr(slave_, TCSANOW, &modes), 0);
    ASSERT_EQ(::tcgetattr(slave_, &before_), 0);
  }
  void TearDown() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  int master_ = -1;
  int slave_ = -1;
  termios before_{};
};

TEST_F(PseudoTerminal, SendsAnsiSequencesAndGlyphs) {
  Watchdog watchdog;
  std::string sent;
  {
    TerminalInput keys(slave_);
    EXPECT_NE(dynamic_cast<TerminalConsole*>(makeConsole(slave_, keys).get()), nullptr);
    TerminalConsole console(slave_, keys);
    console.setColours(0, 7);
    console.clear();
    console.moveTo(5, 8);
    console.writeLine("Reading");
    console.setColours(14, 4);
    console.write("\xC9\x1B\x01");
    console.setColours(20, 15);  // blinking red on light grey (bright backgrounds show dark)
    console.setColours(9, 8);
    console.setColours(3, 6);
    console.setColours(6, 1);
    console.moveTo(25, 80);
    console.bell();
    console.flush();
    sent = drain(master_);
  }
  EXPECT_EQ(visible(sent), visible(ESC "[0;30;47m" ESC "[2J" ESC "[1;1H" ESC "[5;8H"
                                       "Reading" CRLF ESC "[0;1;33;41m"
                                       "\u2554\u2190\u263A" ESC "[0;5;31;47m" ESC "[0;1;34;40m" ESC
                                       "[0;36;43m" ESC "[0;33;44m" ESC "[25;80H"
                                       "\a"));
  // Leaving puts the colours back.
  std::string after = drain(master_);
  EXPECT_NE(after.find(ESC "[0m"), std::string::npos) << visible(after);
}

// Sends `bytes` to the terminal once `slave`'s line editing and echo are off,
// from a thread of its own, so that they arrive while a key is awaited.
class KeysWhenAwaited {
 public:
  KeysWhenAwaited(int master, int slave, std::string bytes)
      : thread_([master, slave, bytes = std::move(bytes)] {
          termios modes;
          while (::tcgetattr(slave, &modes) == 0 && (modes.c_lflag & (ICANON | ECHO)) != 0) {
            ::usleep(1000);
          }
          ssize_t sent = ::write(master, bytes.data(), bytes.size());
          (void)sent;
        }) {}
  ~KeysWhenAwaited() { thread_.join(); }
  KeysWhenAwaited(const KeysWhenAwaited&) = delete;
  KeysWhenAwaited& operator=(const KeysWhenAwaited&) = delete;

 private:
  std::thread thread_;
};

// What is readable from `fd` right now.
std::string readableNow(int fd) {
  std::string bytes;
  for (;;) {
    pollfd request{fd, POLLIN, 0};
    if (::poll(&request, 1, 0) <= 0 || !(request.revents & POLLIN)) return bytes;
    char block[64];
    ssize_t n = ::read(fd, block, sizeof block);
    if (n <= 0) return bytes;
    bytes.append(block, static_cast<size_t>(n));
  }
}

// Given a terminal, we should leave its modes alone until a key is awaited,
// read that key without echo, and give the modes back as soon as it came.
TEST_F(PseudoTerminal, KeyModeOnlyWhileAKeyIsAwaited) {
  Watchdog watchdog;
  {
    TerminalInput keys(slave_);
    TerminalConsole console(slave_, keys);
    console.setColours(0, 7);
    console.clear();
    termios outside;
    ASSERT_EQ(::tcgetattr(slave_, &outside), 0);
    EXPECT_EQ(outside.c_lflag, before_.c_lflag) << "no key is awaited yet";
    {
      KeysWhenAwaited key(master_, slave_, "x");
      console.waitForKey();
    }
    ASSERT_EQ(::tcgetattr(slave_, &outside), 0);
    EXPECT_EQ(outside.c_lflag, before_.c_lflag) << "the key has come";
    EXPECT_EQ(drain(master_).find('x'), std::string::npos) << "not echoed";
    EXPECT_EQ(readableNow(slave_), "");

    // A key typed before the wait still counts.
    ASSERT_EQ(::write(master_, "y", 1), 1);
    console.waitForKey();
    EXPECT_EQ(readableNow(slave_), "");
  }
  termios after;
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
}

// Given the bytes of a key press and of any key pressed after it, a wait
// should take exactly the first key and leave the next for the next wait.
TEST_F(PseudoTerminal, AKeyIsTheBytesOfOnePress) {
  Watchdog watchdog;
  const struct {
    const char* what;
    std::string sent;
    std::string left;
  } cases[] = {
      {"a letter, then another", "xy", "y"},
      {"an arrow key", "\x1b[A", ""},
      {"an arrow key, then a letter", "\x1b[Ax", "x"},
      {"an arrow key with a modifier", "\x1b[1;5Cx", "x"},
      {"F5", "\x1b[15~x", "x"},
      {"F1, application mode", "\x1bOPx", "x"},
      {"F1 on the Linux console", "\x1b[[Ax", "x"},
      {"Esc alone", "\x1b", ""},
      {"Alt+x, then y", "\x1bxy", "y"},
      {"a UTF-8 letter, then a letter", "\xc3\xa9x", "x"},
      {"a UTF-8 symbol", "\xe2\x82\xac", ""},
  };
  TerminalInput keys(slave_);
  for (const auto& c : cases) {
    {
      KeysWhenAwaited key(master_, slave_, c.sent);
      keys.waitForKey();
    }
    EXPECT_EQ(visible(readableNow(slave_)), visible(c.left)) << c.what;
  }
}

TEST_F(PseudoTerminal, SuspendHandsBackTheColoursAndResumeTakesThemAgain) {
  Watchdog watchdog;
  TerminalInput keys(slave_);
  TerminalConsole console(slave_, keys);
  console.setColours(14, 4);
  console.suspend();
  EXPECT_EQ(visible(drain(master_)), visible(ESC "[0;1;33;41m" ESC "[0m" ESC "[?25h"));
  termios handedOver;
  ASSERT_EQ(::tcgetattr(slave_, &handedOver), 0);
  EXPECT_EQ(handedOver.c_lflag, before_.c_lflag);
  console.resume();
  termios taken;
  ASSERT_EQ(::tcgetattr(slave_, &taken), 0);
  EXPECT_EQ(taken.c_lflag, before_.c_lflag) << "the key mode comes with a wait for a key";
  // Whatever colours the other program left, the screens go on in theirs.
  console.flush();
  EXPECT_EQ(visible(drain(master_)), visible(ESC "[0;1;33;41m"));
}

// Given a plain log with a terminal on stdin, the keys are still read without
// echo, so a preview waits for them; the log gets no colour sequences.
TEST_F(PseudoTerminal, ALogWithATerminalOnStdinWaitsForItsKeys) {
  Watchdog watchdog;
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  {
    TerminalInput keys(slave_);
    std::unique_ptr<Console> console = makeConsole(out[1], keys);
    EXPECT_FALSE(console->errorStreamOnScreen());
    console->writeLine("Press a key");
    {
      KeysWhenAwaited key(master_, slave_, "x");
      console->waitForKey();
    }
    EXPECT_EQ(drain(out[0]), "Press a key\n");
    EXPECT_EQ(drain(master_).find('x'), std::string::npos);  // not echoed
  }
  ::close(out[1]);
  EXPECT_EQ(drain(out[0]), "");
  termios after;
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  ::close(out[0]);
}

}  // namespace
}  // namespace gazetron
