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

// True when a byte is waiting to be read from `fd`: a key not yet taken.
bool inputWaiting(int fd) {
  pollfd request{fd, POLLIN, 0};
  return ::poll(&request, 1, 0) > 0 && (request.revents & POLLIN);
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

TEST_F(PseudoTerminal, KeysAreReadWithoutEchoAndTheModesComeBack) {
  Watchdog watchdog;
  {
    TerminalInput keys(slave_);
    TerminalConsole console(slave_, keys);
    termios during;
    ASSERT_EQ(::tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);

    ASSERT_EQ(::write(master_, "\x1b[A", 3), 3);  // one arrow key, three bytes
    console.waitForKey();
    EXPECT_FALSE(inputWaiting(slave_)) << "the arrow key counts once";

    ASSERT_EQ(::write(master_, "x", 1), 1);
    console.waitForKey();
    EXPECT_FALSE(inputWaiting(slave_));
    EXPECT_EQ(drain(master_).find('x'), std::string::npos);  // not echoed
  }
  termios after;
  ASSERT_EQ(::tcgetattr(slave_, &after), 0);
  EXPECT_EQ(after.c_lflag, before_.c_lflag);
  EXPECT_EQ(after.c_iflag, before_.c_iflag);
  EXPECT_EQ(after.c_cc[VMIN], before_.c_cc[VMIN]);
  EXPECT_EQ(after.c_cc[VTIME], before_.c_cc[VTIME]);
}

TEST_F(PseudoTerminal, SuspendHandsBackTheModesAndResumeTakesThemAgain) {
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
  EXPECT_EQ(taken.c_lflag & (ICANON | ECHO), 0u);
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
    termios during;
    ASSERT_EQ(::tcgetattr(slave_, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    console->writeLine("Press a key");
    ASSERT_EQ(::write(master_, "x", 1), 1);
    console->waitForKey();
    EXPECT_FALSE(inputWaiting(slave_));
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
