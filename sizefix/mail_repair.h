// SPDX-License-Identifier: MIT
// One pass over a mail file that judges every message's length field. What
// happens to a field that is not right (written, or only reported) is the
// choice of the sink the caller passes in.
#pragma once

#include "byte_stream.h"
#include "mail_scan.h"

#include <cstdint>

namespace sizefix {

enum class field_verdict {
    right,         // holds the length already
    wrong,         // can take the length, holds something else
    short_header,  // the header cannot hold the field
    too_long,      // the length needs more than six digits
};

field_verdict judge(const mail_message& message);

// The length as "%06ld" writes it, for a length that fits.
void format_length(std::int64_t length, char (&digits)[field_width]);

class message_sink {
public:
    virtual ~message_sink() = default;
    // Takes every message whose field is not right; false stops the pass
    // (a write that failed).
    virtual bool take(const mail_message& message, field_verdict verdict) = 0;
};

enum class mail_end {
    complete,         // every message was judged
    not_a_mail_file,  // the first character is not an SOH
    read_error,       // stopped early; the message being counted was not judged
    write_error,      // the sink stopped the pass
};

// The sink sees the messages in order, in batches of a few hundred: before
// each batch the source is asked whether it still holds their bytes, and a
// message whose bytes are gone (another program shortened the file) ends
// the pass as a read error before the sink sees it.
mail_end scan_mail(common::byte_source& source, message_sink& sink);

}  // namespace sizefix
