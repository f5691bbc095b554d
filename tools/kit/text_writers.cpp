// Text resource writers: Pascal strings for 'STR#' and 'STR ', C strings around a value for 'dësc'.
#include "kit/text_writers.hpp"

namespace kit {

// Entry calls append to one byte buffer and keep a running count beside it, and Build puts the
// count word in front, so the order of calls is the order of entries. The string and description
// writers keep no state and build their bytes in one call.
StrListWriter& StrListWriter::Entry(std::string_view text) {
    entries_.PString(text);
    ++entry_count_;
    return *this;
}

StrListWriter& StrListWriter::EntryWithLength(std::uint8_t length, std::string_view text) {
    entries_.U8(length).Text(text);
    ++entry_count_;
    return *this;
}

StrListWriter& StrListWriter::CountField(std::uint16_t count) {
    count_field_ = count;
    return *this;
}

std::vector<std::uint8_t> StrListWriter::Build() const {
    ByteWriter w;
    // A value given to CountField wins, even 0; otherwise the word is the number of Entry and
    // EntryWithLength calls, which wraps to 0 at 65536.
    w.U16BE(count_field_.value_or(entry_count_));
    w.Bytes(entries_.Data());
    return w.Take();
}

std::vector<std::uint8_t> StrWriter::Build(std::string_view text) {
    return ByteWriter().PString(text).Take();
}

std::vector<std::uint8_t> StrWriter::WithLength(std::uint8_t length, std::string_view text) {
    return ByteWriter().U8(length).Text(text).Take();
}

std::vector<std::uint8_t> DescWriter::Build(std::string_view text, std::int16_t value, std::string_view tail,
                                            bool end_tail_with_nul) {
    ByteWriter w;
    w.CString(text).I16BE(value).Text(tail);
    if (end_tail_with_nul) {
        w.U8(0);
    }
    return w.Take();
}

}  // namespace kit
