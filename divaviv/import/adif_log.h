// SPDX-License-Identifier: MIT
// A radio log in ADIF's tag format (.adi), read QSO by QSO.
//
// The file: optional free text and fields ended by <EOH> (the header), then
// records of fields <NAME:LENGTH>data or <NAME:LENGTH:TYPE>data, each record
// ended by <EOR>. Names, EOH and EOR in any case; whatever stands between
// fields is ignored. LENGTH counts the stored bytes of the data, which may
// hold '<', '>', line ends and Ctrl-Z like any other byte; where a length
// counted in bytes would end inside a multi-byte UTF-8 character, the writer
// counted characters, and the data is taken as that many characters.
//
// A record that lost its <EOR> would take the next QSO's fields over its
// own: a field that comes a second time in one record therefore starts the
// next QSO.
#pragma once

#include "byte_stream.h"
#include "import_result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace divaviv {

// A data value of a field that is read may be this long; a longer one is
// kept as too long (other fields are passed over whatever their length).
inline constexpr std::size_t adif_value_limit = 65536;

// The fields of a QSO that are read; their names are in adif_field_name().
enum class adif_field {
    call, lat, lon, gridsquare, gridsquare_ext, cqz, ituz, qth, name, country,
    band, mode, submode, qsl_rcvd, lotw_qsl_rcvd, eqsl_qsl_rcvd, my_gridsquare, dxcc,
};
inline constexpr std::size_t adif_fields = 18;
std::string_view adif_field_name(adif_field field);

struct adif_value {
    std::string data;
    bool present = false;
    bool too_long = false;  // longer than adif_value_limit; data is then empty
};

// How a QSO's record ended.
enum class adif_record_end {
    eor,
    end_of_file,     // the last record, without <EOR>
    repeated_field,  // `repeated` came a second time: it begins the next QSO
};

struct adif_qso {
    std::int64_t number = 0;  // counted from 1, in the order of the file
    adif_value fields[adif_fields];
    adif_record_end end = adif_record_end::eor;
    adif_field repeated = adif_field::call;

    const adif_value& operator[](adif_field field) const { return fields[static_cast<std::size_t>(field)]; }
};

class adif_qso_sink {
public:
    virtual ~adif_qso_sink() = default;
    virtual void take(const adif_qso& qso) = 0;
};

// Reads the whole log from `source` through a fixed buffer and hands every
// QSO to `sink` as it ends. A format error (a syntax error by byte, the
// offset of the field's '<') ends the reading at once, as does a read
// error; QSOs handed over before then are not to be used.
import_error read_adif_qsos(common::byte_source& source, adif_qso_sink& sink);

}  // namespace divaviv
