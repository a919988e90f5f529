#include "text_reader.h"

#include "byte_scan.h"

#include <algorithm>

namespace dos {

text_reader::text_reader(byte_source& source, std::size_t buffer_size)
    : source_(source), buffer_(source.lends() ? nullptr : new char[buffer_size]),
      data_(buffer_.get()), capacity_(buffer_size)
{
}

bool text_reader::refill()
{
    if (source_done_)
        return false;
    buffer_offset_ += static_cast<std::int64_t>(filled_);
    position_ = filled_ = 0;
    std::ptrdiff_t n = buffer_ ? source_.read(buffer_.get(), capacity_) : source_.borrow(data_);
    if (n <= 0) {
        source_done_ = true;
        read_error_ = n < 0;
        return false;
    }
    filled_ = static_cast<std::size_t>(n);
    return true;
}

bool text_reader::settle_slow()
{
    for (;;) {
        while (position_ < filled_) {
            char c = data_[position_];
            if (c == end_of_file_mark)
                return false;  // stays put, so the data stays ended
            if (c != carriage_return)
                return true;
            ++position_;
        }
        if (!refill())
            return false;
    }
}

namespace {

void append_without_carriage_returns(std::string& line, const char* begin, scan_result run)
{
    if (run.carriage_returns == 0) {
        line.append(begin, run.stop);
    } else if (run.carriage_returns == 1 && run.stop[-1] == carriage_return) {
        line.append(begin, run.stop - 1);  // the usual CR LF
    } else {
        for (const char* p = begin; p != run.stop; ++p)
            if (*p != carriage_return)
                line.push_back(*p);
    }
}

}  // namespace

bool text_reader::read_line(std::string& line, std::size_t limit)
{
    line.clear();
    if (!settle())
        return false;
    if (limit == no_limit) {
        for (;;) {
            if (position_ == filled_ && !refill())
                return true;  // a last line without a line feed
            const char* begin = data_ + position_;
            scan_result run = scan_to(begin, data_ + filled_, line_feed);
            append_without_carriage_returns(line, begin, run);
            position_ += static_cast<std::size_t>(run.stop - begin);
            if (position_ != filled_) {
                if (*run.stop == line_feed)
                    ++position_;
                return true;  // a Ctrl-Z stays where it is and ends the data
            }
        }
    }
    while (line.size() < limit) {
        if (!settle())
            return true;
        const char* begin = data_ + position_;
        const char* end = data_ + filled_;
        end = begin + std::min<std::size_t>(static_cast<std::size_t>(end - begin),
                                            limit - line.size());
        const char* p = begin;
        while (p != end && *p != line_feed && *p != carriage_return && *p != end_of_file_mark)
            ++p;
        line.append(begin, p);
        position_ += static_cast<std::size_t>(p - begin);
        if (p != end && *p == line_feed) {
            ++position_;
            return true;
        }
    }
    if (peek() == line_feed)
        ++position_;
    return true;
}

std::int64_t text_reader::skip_until(char stop)
{
    std::int64_t passed = 0;
    for (;;) {
        if (position_ == filled_ && !refill())
            return passed;
        const char* begin = data_ + position_;
        scan_result run = scan_to(begin, data_ + filled_, stop);
        passed += (run.stop - begin) - static_cast<std::int64_t>(run.carriage_returns);
        position_ += static_cast<std::size_t>(run.stop - begin);
        if (position_ != filled_)
            return passed;  // at `stop`, or at a Ctrl-Z that ends the data
    }
}

}  // namespace dos
