// SPDX-License-Identifier: MIT
// The habits both programs share on their command lines, read from a table
// of options of the test's own.
#include "option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using common::read_command_line;

// The position in this table is the number by which a reading names an option: 0 for --flag, 1 for
// --value. The second text is the error for a missing value; --flag has none and takes no value,
// so "--flag=yes" is refused.
const std::vector<common::option_entry> table = {
    {"--flag"},
    {"--value", "Fehler: --value braucht einen Wert\n"},
};

// One command line and what must come of it. The numbers in names are positions among the
// arguments, not in the table.
struct reading_case {
    std::vector<std::string_view> arguments;
    read_command_line::request what;
    std::string options;  // "index=value" each, in order, blank-separated
    std::vector<std::size_t> names;
    std::string error;
};

// Writes the options read as one text that can be compared with a row: option 0 without a value
// and then option 1 with "v" give "0= 1=v".
std::string shown(const read_command_line& line)
{
    std::string text;
    for (const auto& [option, value] : line.options) {
        if (!text.empty())
            text += ' ';
        text.append(std::to_string(option)).append("=").append(value);
    }
    return text;
}

TEST(OptionReader, ReadsOptionsAnywhereBeforeTheirEndAndRefusesWhatItDoesNotKnow)
{
    using request = read_command_line::request;
    const std::string unknown = "Fehler: unbekannte Option ";
    // Must stay the same text as in the table, which is where the reader gets it.
    const std::string missing = "Fehler: --value braucht einen Wert\n";
    // A value after '=' runs to the end of the argument, further '=' included, so "--value=v=w"
    // yields "v=w". Names keep their original positions: "A", "--flag", "B" gives 0 and 2.
    const reading_case cases[] = {
        {{}, request::run, "", {}, ""},
        {{"A", "--flag", "B"}, request::run, "0=", {0, 2}, ""},
        {{"--value", "v", "A"}, request::run, "1=v", {2}, ""},
        {{"A", "--value=v=w"}, request::run, "1=v=w", {0}, ""},
        {{"--value", "-v"}, request::run, "", {}, missing},  // the next option is no value
        {{"--value", "./-v"}, request::run, "1=./-v", {}, ""},
        {{"--value", "-", "A"}, request::run, "1=-", {2}, ""},  // a lone '-' is a value: standard output
        {{"--value="}, request::run, "", {}, missing},
        {{"A", "--value"}, request::run, "", {}, missing},
        {{"--flag=yes"}, request::run, "", {}, unknown + "--flag=yes\n"},
        {{"A", "-x", "--bogus"}, request::run, "", {}, unknown + "-x\n"},  // the first one found
        {{"--", "--flag", "-"}, request::run, "", {1, 2}, ""},
        {{"-"}, request::run, "", {0}, ""},
        {{"A", "--help"}, request::help, "", {0}, ""},
        {{"-h", "--flag"}, request::help, "0=", {}, ""},
        {{"--version", "A"}, request::version, "", {1}, ""},
        {{"--version", "--help"}, request::help, "", {}, ""},
        {{"--help=x"}, request::run, "", {}, unknown + "--help=x\n"},
        {{"--", "--help"}, request::run, "", {1}, ""},
        {{"--help", "--bogus"}, request::run, "", {}, unknown + "--bogus\n"},  // an error wins over help
    };
    for (const reading_case& c : cases) {
        std::string line_text;
        std::vector<common::command_argument_text> arguments;
        for (std::string_view a : c.arguments) {
            // Sets the text alone and leaves the literal mark at its default, so a leading '-' can
            // make an option here, unlike in the test below.
            arguments.push_back({a});
            line_text += std::string(a) + " ";
        }
        SCOPED_TRACE(line_text);
        const read_command_line line = common::read_options(arguments, table, "Fehler: ");
        EXPECT_EQ(line.error, c.error);
        // After an error nothing else in the reading is compared, so the request, options and
        // names in such rows carry no expectation.
        if (!c.error.empty())
            continue;
        EXPECT_EQ(line.what, c.what);
        EXPECT_EQ(shown(line), c.options);
        EXPECT_EQ(line.names, c.names);
    }
}

TEST(OptionReader, TakesALiteralArgumentAsANameWhateverItHolds)
{
    // A quoted argument on Windows: "-x" and "--help" in quotes are file names.
    const std::vector<common::command_argument_text> arguments = {{"-x", true}, {"--help", true}, {"--flag"}};
    const read_command_line line = common::read_options(arguments, table, "Fehler: ");
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.what, read_command_line::request::run);
    // These are argument positions, whereas the 0 in "0=" below is the table's number for --flag,
    // which stands third and unmarked and is still read as an option.
    EXPECT_EQ(line.names, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(shown(line), "0=");
}

}  // namespace
