#include "text_reader.h"

#include <algorithm>
#include <cstring>

namespace dos {

text_reader::text_reader(byte_source& source, std::size_t buffer_size)
    : source_(source), buffer_(new char[buffer_size]), capacity_(buffer_size)
{
}

bool text_reader::refill()
{
    if (source_done_)
        return false;
    buffer_offset_ += static_cast<std::int64_t>(filled_);
    position_ = filled_ = 0;
    std::ptrdiff_t n = source_.read(buffer_.get(), capacity_);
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
            char c = buffer_[position_];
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

bool text_reader::read_line(std::string& line, std::size_t limit)
{
    line.clear();
    if (!settle())
        return false;
    while (line.size() < limit) {
        if (!settle())
            return true;  // a last line without a line feed
        const char* begin = buffer_.get() + position_;
        const char* end = buffer_.get() + filled_;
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
        const char* begin = buffer_.get() + position_;
        const char* end = buffer_.get() + filled_;
        auto* hit = static_cast<const char*>(std::memchr(begin, stop, static_cast<std::size_t>(end - begin)));
        const char* limit = hit ? hit : end;
        auto* mark = static_cast<const char*>(
            std::memchr(begin, end_of_file_mark, static_cast<std::size_t>(limit - begin)));
        if (mark)
            limit = mark;
        passed += (limit - begin) - std::count(begin, limit, carriage_return);
        position_ += static_cast<std::size_t>(limit - begin);
        if (mark || hit)
            return passed;
    }
}

}  // namespace dos
