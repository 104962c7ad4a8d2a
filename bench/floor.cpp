// The least a run of GAZETRON could cost: the news file read once in 1 MiB
// blocks, and outputs of the sizes a run writes, each through a temporary
// file beside it that is flushed to disk and renamed over its name, the
// directory flushed after it, as the program replaces its bulletins. Each
// output takes its share of every block as the block is read, so the
// outputs grow together as the program's do. Nothing is formatted: the
// bytes are the news file's own, repeated where an output is larger.
//
//   gazetron_floor NEWS.TXT NEWS.ANS=75235812 NEWS.ASC=59303467 ...
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlock = 1 << 20;

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

struct Output {
  std::string name;
  std::string temporary;
  std::uint64_t size = 0;
  std::uint64_t written = 0;
  int fd = -1;
};

void writeAll(int fd, const char* bytes, size_t count, const std::string& name) {
  while (count > 0) {
    ssize_t n = ::write(fd, bytes, count);
    if (n < 0) fail(name);
    bytes += n;
    count -= static_cast<size_t>(n);
  }
}

// Brings the output up to `target` bytes with copies of `block`.
void fill(Output& out, std::uint64_t target, const char* block, size_t blockSize) {
  while (out.written < target) {
    size_t n = static_cast<size_t>(std::min<std::uint64_t>(target - out.written, blockSize));
    writeAll(out.fd, block, n, out.temporary);
    out.written += n;
  }
}

std::string directoryOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s INPUT [OUTPUT=SIZE ...]\n", argv[0]);
    return 64;
  }
  std::vector<Output> outputs;
  for (int i = 2; i < argc; ++i) {
    std::string argument = argv[i];
    size_t equals = argument.rfind('=');
    if (equals == std::string::npos) {
      std::fprintf(stderr, "%s: %s is not OUTPUT=SIZE\n", argv[0], argv[i]);
      return 64;
    }
    Output out;
    out.name = argument.substr(0, equals);
    out.size = std::strtoull(argument.c_str() + equals + 1, nullptr, 10);
    out.temporary = directoryOf(out.name) + "/floor-XXXXXX";
    out.fd = ::mkstemp(out.temporary.data());
    if (out.fd < 0) fail(out.temporary);
    outputs.push_back(out);
  }

  int in = ::open(argv[1], O_RDONLY);
  if (in < 0) fail(argv[1]);
  off_t end = ::lseek(in, 0, SEEK_END);
  if (end < 0) fail(argv[1]);
  const auto inputSize = static_cast<std::uint64_t>(end);
  // Page-aligned, as the kernel copies best.
  void* memory = nullptr;
  if (::posix_memalign(&memory, 4096, kBlock) != 0) fail("posix_memalign");
  char* block = static_cast<char*>(memory);
  std::memset(block, ' ', kBlock);

  std::uint64_t read = 0;
  size_t last = kBlock;
  for (;;) {
    ssize_t got = ::pread(in, block, kBlock, static_cast<off_t>(read));
    if (got < 0) fail(argv[1]);
    if (got == 0) break;
    read += static_cast<std::uint64_t>(got);
    last = static_cast<size_t>(got);
    for (Output& out : outputs) {
      auto share = static_cast<std::uint64_t>(
          static_cast<long double>(out.size) * static_cast<long double>(read) /
          static_cast<long double>(inputSize > 0 ? inputSize : 1));
      fill(out, std::min(share, out.size), block, last);
    }
  }
  ::close(in);

  for (Output& out : outputs) {
    fill(out, out.size, block, last);
    if (::fsync(out.fd) != 0) fail(out.temporary);
    if (::close(out.fd) != 0) fail(out.temporary);
    if (::rename(out.temporary.c_str(), out.name.c_str()) != 0) fail(out.name);
    int directory = ::open(directoryOf(out.name).c_str(), O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
      ::fsync(directory);
      ::close(directory);
    }
  }
  std::free(memory);
  return 0;
}
