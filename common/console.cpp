#include "console.h"

#include "file_descriptor.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace dos {

namespace {

fd_sink& standard_output()
{
#if defined(_WIN32)
    _setmode(1, _O_BINARY);
#endif
    static fd_sink sink(1);
    return sink;
}

}  // namespace

text_writer& console()
{
    static text_writer writer(standard_output());
    return writer;
}

bool console_is_terminal() { return is_terminal(1); }

bool is_help_option(std::string_view argument)
{
#if defined(_WIN32)
    if (argument == "/?")
        return true;
#endif
    return argument == "--help" || argument == "-h";
}

}  // namespace dos
