#include "bulletin/feed_form.h"

namespace gazetron {

FeedForm::FeedForm(std::unique_ptr<ReplacementFile> file, const FeedHead& head, Clock& clock)
    : file_(std::move(file)), clock_(clock), feed_(head) {
  feed_.start(gathered_);
}

FeedForm::~FeedForm() { discard(); }

bool FeedForm::beginEntry(std::int64_t dateNumber, std::string_view headline) {
  std::optional<CalendarDate> day = calendarDay(dateNumber);
  leftOut_ = !day;
  if (leftOut_) return false;
  if (dateNumber != offsetDay_) {
    offset_ = clock_.utcOffsetMinutes(*day);
    offsetDay_ = dateNumber;
  }
  feed_.beginEntry(*day, offset_, headline, gathered_);
  handIfFull();
  return true;
}

void FeedForm::bodyLine(std::string_view line) {
  if (leftOut_) return;
  feed_.bodyLine(line, gathered_);
  handIfFull();
}

void FeedForm::hand() {
  struct ClearAfterwards {
    std::string& bytes;
    ~ClearAfterwards() { bytes.clear(); }
  } clear{gathered_};
  if (file_) file_->write(gathered_);
}

void FeedForm::finish() {
  if (!file_) return;
  feed_.finish(gathered_);
  hand();
  const CalendarDate today = clock_.today();
  file_->overwrite(feed_.updatedAt(),
                   feed_.updated(feedTime(today, clock_.utcOffsetMinutes(today))));
}

void FeedForm::discard() noexcept {
  if (file_) file_->discard();
  gathered_.clear();
}

}  // namespace gazetron
