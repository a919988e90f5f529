// SPDX-License-Identifier: MIT
// The examples of the manual pages and the README, taken from their own
// text and run: so that no example can drift from what the programs do.
// (An earlier page showed a mail header whose field stood at byte 34.)
#include "program_runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing_support::read_file;
using testing_support::run_program;
using testing_support::scratch_directory;
using testing_support::write_file;

const std::filesystem::path source = SOURCE_DIR;

// The lines of a page's example block: after the comment that names it, up
// to the end of the block, roff's \- read as a dash.
std::vector<std::string> example(const std::string& page, const std::string& name)
{
    std::istringstream in(read_file(source / "man" / page));
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == ".\\\" " + name) {
            inside = true;
        } else if (inside && line.rfind(".fi", 0) == 0) {
            break;
        } else if (inside) {
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
                line.erase(at, 1);
            lines.push_back(line);
        }
    }
    return lines;
}

std::string dos_text(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

TEST(Documentation, TheMailExampleOfTheSizefixPageIsRightAsItStands)
{
    std::vector<std::string> lines = example("sizefix.1", "example mail file");
    ASSERT_EQ(lines.size(), 6u);
    // The ruler under the first header counts its bytes.
    const std::string header = lines[0], tens = lines[1], units = lines[2];
    ASSERT_GE(units.size(), 41u);
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i], static_cast<char>('0' + i % 10));
        EXPECT_EQ(i < tens.size() ? tens[i] : ' ', i % 10 == 0 ? static_cast<char>('0' + i / 10) : ' ') << i;
    }
    EXPECT_EQ(header.substr(35, 6), "000056");
    EXPECT_EQ(header[34], ' ');
    EXPECT_EQ(header[41], ' ');
    lines.erase(lines.begin() + 1, lines.begin() + 3);
    for (std::string& line : lines)
        if (line[0] == 'S')
            line[0] = '\x01';  // the page's stand-in for SOH
    const std::string mail = dos_text(lines);

    scratch_directory dir;
    write_file(dir / "EXAMPLE.MAI", mail);
    auto checked = run_program(SIZEFIX_PROGRAM, {"--check", "EXAMPLE.MAI"}, dir.path());
    EXPECT_EQ(checked.exit_status, 0);
    EXPECT_EQ(checked.output, "EXAMPLE.MAI geprueft.\r\n");
    auto repaired = run_program(SIZEFIX_PROGRAM, {"EXAMPLE.MAI"}, dir.path());
    EXPECT_EQ(repaired.exit_status, 0);
    EXPECT_EQ(read_file(dir / "EXAMPLE.MAI"), mail);
}

// The session of the page's EXAMPLES, replayed: each "$ sizefix ..." is run
// and must print the lines that follow it; "$ echo $?" shows the last exit
// status; "$ cp -p FROM TO" copies.
TEST(Documentation, TheSessionOfTheSizefixPageIsWhatTheProgramDoes)
{
    std::vector<std::string> mail = example("sizefix.1", "example mail file");
    ASSERT_EQ(mail.size(), 6u);
    mail.erase(mail.begin() + 1, mail.begin() + 3);
    for (std::string& line : mail)
        if (line[0] == 'S')
            line[0] = '\x01';
    scratch_directory dir;
    std::filesystem::create_directory(dir / "box");
    write_file(dir / "box" / "b.mai", dos_text(mail));
    mail[0].replace(35, 6, "000052");
    write_file(dir / "box" / "a.mai", dos_text(mail));

    const std::vector<std::string> session = example("sizefix.1", "example session");
    ASSERT_GE(session.size(), 8u);
    std::string expected, shown;
    int status = 0;
    auto compare = [&] {
        EXPECT_EQ(shown, expected);
        expected.clear();
        shown.clear();
    };
    for (const std::string& line : session) {
        if (line.rfind("$ ", 0) != 0) {
            expected += line + "\r\n";
            continue;
        }
        compare();
        std::istringstream words(line.substr(2));
        std::vector<std::string> command;
        for (std::string word; words >> word;)
            command.push_back(word);
        if (command[0] == "sizefix") {
            auto run = run_program(SIZEFIX_PROGRAM, {command.begin() + 1, command.end()}, dir.path());
            shown = run.output;
            status = run.exit_status;
        } else if (command[0] == "echo") {
            shown = std::to_string(status) + "\r\n";
        } else if (command[0] == "cp") {
            std::filesystem::copy_file(dir / command[2], dir / command[3]);
        }
    }
    compare();
    EXPECT_EQ(read_file(dir / "box" / "a.mai"), read_file(dir / "box" / "b.mai"));
}

// What a terminal shows of console output: a carriage return moves back
// to the start of the line, and what follows overwrites what stood there.
std::vector<std::string> as_shown(const std::string& output)
{
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (char c : output) {
        if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST(Documentation, TheSessionOfTheDivavivPageIsWhatTheProgramDoes)
{
    const std::vector<std::string> list = example("divaviv.1", "example station list");
    const std::vector<std::string> result = example("divaviv.1", "example result");
    ASSERT_GE(list.size(), 4u);
    ASSERT_GE(result.size(), 3u);
    scratch_directory dir;
    write_file(dir / "VUR.DAT", dos_text(list));
    auto run = run_program(DIVAVIV_PROGRAM, {}, dir.path());
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(read_file(dir / "VUR.ERG"), dos_text(result));

    // The console as the page shows it, after "$ divaviv".
    std::istringstream page(read_file(source / "man" / "divaviv.1"));
    std::vector<std::string> shown;
    bool inside = false;
    for (std::string line; std::getline(page, line);) {
        if (line == "$ divaviv") {
            inside = true;
        } else if (inside && line == ".fi") {
            break;
        } else if (inside) {
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;)
                line.erase(at, 1);
            shown.push_back(line);
        }
    }
    EXPECT_EQ(as_shown(run.output), shown);
}

TEST(Documentation, TheReadmeExampleLineConvertsAsShown)
{
    std::istringstream readme(read_file(source / "README.md"));
    int examples = 0;
    for (std::string line; std::getline(readme, line);) {
        std::size_t arrow = line.find("  ->  ");
        if (arrow == std::string::npos || line.find(':') > arrow)
            continue;
        ++examples;
        std::string record = line.substr(0, line.find(' '));
        std::string shown = line.substr(line.find_first_not_of(' ', arrow + 4));
        scratch_directory dir;
        write_file(dir / "VUR.DAT", "My QTH : JO62QM\r\n" + record + "\r\n");  // the README's own locator
        EXPECT_EQ(run_program(DIVAVIV_PROGRAM, {}, dir.path()).exit_status, 0);
        EXPECT_EQ(read_file(dir / "VUR.ERG"), shown + "\r\n") << line;
    }
    EXPECT_GE(examples, 1);
}

TEST(Documentation, TheHeaderOfTheHelpTextIsAccepted)
{
    scratch_directory dir;
    std::string help = run_program(DIVAVIV_PROGRAM, {"--help"}, dir.path()).output;
    std::size_t begin = help.find("\"My QTH");
    ASSERT_NE(begin, std::string::npos);
    std::string header = help.substr(begin + 1, help.find('"', begin + 1) - begin - 1);
    write_file(dir / "VUR.DAT", header + "\r\nDL:Germany:14:51.0:10.0:28\r\n");
    EXPECT_EQ(run_program(DIVAVIV_PROGRAM, {}, dir.path()).exit_status, 0);
}

}  // namespace
