#include "bulletin/dual_writer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "format/ansi_screen.h"
#include "format/html_bulletin.h"
#include "format/utf8_bulletin.h"
#include "platform/exit_hold.h"
#include "platform/replacement_set.h"

namespace gazetron {

namespace {

// A thread that runs jobs in the order they come. A caller waits while a
// job waits, so little is held. The first job that fails stops the stage:
// the jobs after it are dropped and its failure is thrown to whoever hands
// over the next job or waits for the last. Where no thread can be started,
// each job runs as it comes, on the caller's thread. Jobs may come from any
// thread; the stage's owner alone stops it.
class Stage {
 public:
  Stage() {
    try {
      thread_ = startWorkerThread([this] { work(); });
      threaded_ = true;
    } catch (const std::system_error&) {
      // No thread: each job runs as it comes.
    }
  }
  ~Stage() { stop(); }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  void run(std::function<void()> job) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!threaded_) {
      if (failure_) std::rethrow_exception(failure_);
      if (stopping_) return;
      hold.unlock();
      try {
        job();
      } catch (...) {
        hold.lock();
        failure_ = std::current_exception();
        throw;
      }
      return;
    }
    changed_.wait(hold, [this] { return jobs_.size() < kWaiting || failure_ || stopping_; });
    if (failure_) std::rethrow_exception(failure_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
    changed_.notify_all();
  }

  // Waits until every job has run.
  void drain() {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return (jobs_.empty() && !busy_) || failure_ || stopping_; });
    if (failure_) std::rethrow_exception(failure_);
  }

  // Drops the waiting jobs and waits for the one that runs. Jobs handed
  // over afterwards are dropped too.
  void stop() noexcept {
    {
      std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
      jobs_.clear();
      changed_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }

 private:
  void work() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      changed_.wait(hold, [this] { return stopping_ || (!jobs_.empty() && !failure_); });
      if (stopping_) return;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      hold.unlock();
      std::exception_ptr failure;
      try {
        job();
      } catch (...) {
        failure = std::current_exception();
      }
      hold.lock();
      busy_ = false;
      if (failure) {
        failure_ = failure;
        jobs_.clear();
      }
      changed_.notify_all();
    }
  }

  static constexpr size_t kWaiting = 1;

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  bool threaded_ = false;  // set before any job comes, never changed
  std::thread thread_;     // the owner's alone; last: it starts once the rest is in place
};

}  // namespace

// One more form of the ANSI bulletin, made from its blocks in order and
// written to its own file on threads of its own, so that the walk does not
// wait for it. The form and its file are the threads' until `finish`
// returns; a failure there is thrown by the next `take` or by `finish`.
class DualWriter::OtherForm {
 public:
  explicit OtherForm(std::unique_ptr<ReplacementFile> file) : file_(std::move(file)) {}
  virtual ~OtherForm() = default;
  OtherForm(const OtherForm&) = delete;
  OtherForm& operator=(const OtherForm&) = delete;

  // The form's next block: `bytes`, which `holder` keeps until it lets go.
  virtual void take(std::string_view bytes, std::shared_ptr<const void> holder) = 0;
  // Makes the form's end, waits until everything is written, and ends the
  // form's threads: the file is the caller's again.
  virtual void finish() = 0;
  ReplacementFile& file() { return *file_; }
  // Stops the threads and throws the file away. A form's destructor calls
  // it before its stages go.
  virtual void discard() noexcept = 0;

 protected:
  // A block is made a slice at a time, so that little is held.
  static constexpr size_t kSlice = 1 << 16;
  std::unique_ptr<ReplacementFile> file_;
};

namespace {

// The UTF-8 form: made and written on one thread.
class Utf8Form : public DualWriter::OtherForm {
 public:
  using OtherForm::OtherForm;
  ~Utf8Form() override { discard(); }

  void take(std::string_view bytes, std::shared_ptr<const void> holder) override {
    stage_.run([this, bytes, holder = std::move(holder)] {
      for (size_t at = 0; at < bytes.size(); at += kSlice) {
        made_.clear();
        form_.feed(bytes.substr(at, kSlice), made_);
        file_->write(made_);
      }
    });
  }
  void finish() override {
    stage_.run([this] {
      made_.clear();
      form_.finish(made_);
      file_->write(made_);
    });
    stage_.drain();
    stage_.stop();
  }
  void discard() noexcept override {
    stage_.stop();
    if (file_) file_->discard();
  }

 private:
  Utf8Bulletin form_;
  std::string made_;
  Stage stage_;  // last: its thread uses the rest
};

// The web page: one thread plays the bulletin on the screen and hands on
// the rows that leave it; another marks them up and writes them.
class PageForm : public DualWriter::OtherForm {
 public:
  PageForm(std::unique_ptr<ReplacementFile> file, std::string_view title)
      : OtherForm(std::move(file)), page_(title) {}
  ~PageForm() override { discard(); }

  void take(std::string_view bytes, std::shared_ptr<const void> holder) override {
    screenStage_.run([this, bytes, holder = std::move(holder)] { screen_.feed(bytes, rows_); });
  }
  void finish() override {
    screenStage_.run([this] {
      screen_.finish(rows_);
      handRows(true);
    });
    screenStage_.drain();
    markStage_.drain();
    screenStage_.stop();
    markStage_.stop();
  }
  void discard() noexcept override {
    markStage_.stop();
    screenStage_.stop();
    if (file_) file_->discard();
  }

 private:
  using Rows = std::vector<AnsiScreen::Row>;
  // The rows that left the screen, handed to the mark-up stage a batch at
  // a time. The screen stage's.
  struct Batch : AnsiScreen::RowSink {
    // About as many bytes of page as a block of the bulletin makes.
    static constexpr size_t kRows = 1024;
    explicit Batch(PageForm& form) : form(form) {}
    PageForm& form;
    std::shared_ptr<Rows> rows;
    void takeRow(const AnsiScreen::Row& row) override {
      if (!rows) {
        rows = std::make_shared<Rows>();
        rows->reserve(kRows);
      }
      rows->push_back(row);
      if (rows->size() >= kRows) form.handRows(false);
    }
  };

  // The batch so far to the mark-up stage; with `last`, the page's end too.
  void handRows(bool last) {
    std::shared_ptr<const Rows> rows = std::move(rows_.rows);
    markStage_.run([this, rows, last] {
      made_.clear();
      if (rows) {
        for (const AnsiScreen::Row& row : *rows) page_.addRow(row, made_);
      }
      if (last) page_.finish(made_);
      file_->write(made_);
    });
  }

  AnsiScreen screen_;  // the screen stage's
  Batch rows_{*this};  // the screen stage's
  HtmlPage page_;      // the mark-up stage's
  std::string made_;
  Stage markStage_;  // the screen stage hands its rows to this one
  Stage screenStage_;
};

}  // namespace

// The blocks a writer gathers its channels' bytes in, and those that its
// other forms have let go, for the next block to use again. Blocks are let
// go from the forms' threads.
struct DualWriter::Block {
  PageBlock bytes;
};

class DualWriter::Pool : public std::enable_shared_from_this<Pool> {
 public:
  // A block of room for at least `size` bytes, which goes back to the pool
  // when the last holder lets it go.
  std::shared_ptr<Block> take(size_t size) {
    std::unique_ptr<Block> block;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!free_.empty()) {
        block = std::move(free_.back());
        free_.pop_back();
      }
    }
    if (!block) block = std::make_unique<Block>();
    block->bytes.reserve(size);
    return std::shared_ptr<Block>(block.release(), [pool = shared_from_this()](Block* back) {
      pool->giveBack(std::unique_ptr<Block>(back));
    });
  }

 private:
  void giveBack(std::unique_ptr<Block> block) {
    std::lock_guard<std::mutex> hold(lock_);
    // Enough for the blocks on their way through the forms' stages.
    if (free_.size() < 4) free_.push_back(std::move(block));
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<Block>> free_;
};

DualWriter::DualWriter() : pool_(std::make_shared<Pool>()) {}
DualWriter::~DualWriter() { discard(); }

void DualWriter::open(std::unique_ptr<ReplacementFile> ansi,
                      std::unique_ptr<ReplacementFile> plain) {
  channels_[0].file = std::move(ansi);
  channels_[1].file = std::move(plain);
  sauce_.reset();
  feed_.reset();
  for (Channel& channel : channels_) {
    channel.tally.reset();
    startBlock(channel);
  }
}

void DualWriter::alsoWrite(std::unique_ptr<ReplacementFile> html, std::string_view htmlTitle,
                           std::unique_ptr<ReplacementFile> utf8) {
  pageEnded_ = false;
  page_.reset();
  utf8_.reset();
  if (html) page_ = std::make_unique<PageForm>(std::move(html), htmlTitle);
  if (utf8) utf8_ = std::make_unique<Utf8Form>(std::move(utf8));
}

void DualWriter::endWithSauce(const std::string& title, const std::string& author,
                              const std::string& group, CalendarDate date) {
  sauce_ = std::make_unique<Sauce>(Sauce{title, author, group, date});
}

void DualWriter::endPage() {
  if (!page_ || pageEnded_) return;
  if (channels_[0].file) hand(channels_[0]);
  pageEnded_ = true;
}

void DualWriter::startBlock(Channel& channel) {
  channel.block.reset();
  channel.at = channel.limit = nullptr;
  if (!channel.file) return;
  channel.block = pool_->take(kBlockSize);
  channel.at = channel.block->bytes.data();
  channel.limit = channel.at + kBlockSize;
}

void DualWriter::letGo(Channel& channel) {
  channel.file.reset();
  channel.block.reset();
  channel.at = channel.limit = nullptr;
}

void DualWriter::writeInPieces(Channel& channel, std::string_view text) {
  if (!channel.file) return;
  while (!text.empty()) {
    if (room(channel) == 0) hand(channel);
    const size_t piece = std::min(room(channel), text.size());
    copyIn(channel, text.substr(0, piece));
    text.remove_prefix(piece);
  }
}

void DualWriter::makeRoom(Channel& channel) {
  if (channel.file) {
    hand(channel);
    return;
  }
  PageBlock& scratch = scratch_[&channel == &channels_[0] ? 0 : 1];
  scratch.reserve(kMostComposed);
  channel.at = channel.limit = scratch.data();
}

void DualWriter::hand(Channel& channel, bool last) {
  char* const start = channel.block->bytes.data();
  const std::string_view bytes(start, static_cast<size_t>(channel.at - start));
  // Emptied even when the write fails, so that nothing goes twice.
  channel.at = start;
  if (sauce_) channel.tally.add(bytes);
  if (last) {
    channel.file->writeNow(bytes);
  } else {
    channel.file->write(bytes);
  }
  if (&channel != &channels_[0] || bytes.empty()) return;
  OtherForm* page = pageEnded_ ? nullptr : page_.get();
  if (!page && !utf8_) return;
  // The block goes to the other forms whole; the channel gathers in another.
  std::shared_ptr<const void> held = std::move(channel.block);
  startBlock(channel);
  if (page) page->take(bytes, held);
  if (utf8_) utf8_->take(bytes, held);
}

void DualWriter::close() {
  try {
    for (Channel& channel : channels_) {
      if (channel.file) hand(channel, true);
    }
    if (page_) page_->finish();
    if (utf8_) utf8_->finish();
    if (sauce_) {
      for (Channel& channel : channels_) {
        if (!channel.file) continue;
        const bool ansi = &channel == &channels_[0];
        channel.file->write(
            sauceRecord({sauce_->title, sauce_->author, sauce_->group, sauce_->date,
                         ansi ? SauceFields::FileType::Ansi : SauceFields::FileType::Ascii},
                        channel.tally));
      }
    }
    if (feed_) feed_->finish();
    ReplacementSet set;
    for (Channel& channel : channels_) {
      if (channel.file) set.add(*channel.file);
    }
    if (page_) set.add(page_->file());
    if (utf8_) set.add(utf8_->file());
    if (feed_) set.add(feed_->file());
    set.commit();
  } catch (...) {
    discard();
    throw;
  }
  for (Channel& channel : channels_) letGo(channel);
  page_.reset();
  utf8_.reset();
  feed_.reset();
}

void DualWriter::discard() noexcept {
  for (Channel& channel : channels_) {
    if (channel.file) channel.file->discard();
    letGo(channel);
  }
  page_.reset();
  utf8_.reset();
  if (feed_) feed_->discard();
  feed_.reset();
}

}  // namespace gazetron
