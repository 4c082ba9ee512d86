// --help and --version: which start arguments ask for them, and what they print.
#include "core/command_line.hpp"
#include "core/lifecycle.hpp"

#include "core/lifecycle.hpp"
#include "core/permissions.hpp"
#include "core/start_at_login.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

namespace lv {
namespace {

// One list of start arguments and the request read_command_line_request must return for it.
struct RequestCase {
    std::vector<std::string> arguments;
    CommandLineRequest expected;
};

TEST(CommandLine, TheFirstHelpOrVersionArgumentDecides) {
    using enum CommandLineRequest;
    // The first whole, exact "--help", "-h" or "--version" decides, whatever comes before it; so
    // {"--version", "-h"} gives version, and a quit or link before "--help" still gives help. A
    // different case, a "=value" suffix, a longer or shorter spelling, a leading space, or the
    // option inside a link all fall back to start.
    const RequestCase cases[] = {
        {{}, start},
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--version"}, version},
        {{"--gizli", "--help"}, help},
        {{"--help", "--version"}, help},
        {{"--version", "--help"}, version},
        {{"--version", "-h"}, version},
        // Asked for the help, a quit is not handed to the running program.
        {{"--cikis", "--help"}, help},
        {{"lumiveta://kisayol/mesai", "-h"}, help},
        {{"lumiveta://giris?h=a.kelmar.example&kod=1", "--version"}, version},
        // Matched whole and exactly: anything else is an option nobody knows.
        {{"--HELP"}, start},
        {{"--help=x"}, start},
        {{"--help-all"}, start},
        {{"-help"}, start},
        {{"-hv"}, start},
        {{"-H"}, start},
        {{"-v"}, start},
        {{"-?"}, start},
        {{"--versio"}, start},
        {{"help"}, start},
        {{" --help"}, start},
        {{"lumiveta://kisayol/--help"}, start},
        {{"--gizli"}, start},
        {{"--cikis"}, start},
    };
    for (const auto& c : cases) {
        std::string shown;
        // The brackets make empty or padded arguments visible in a failure: " --help" prints as "[
        // --help]".
        for (const auto& argument : c.arguments) {
            shown += "[" + argument + "]";
        }
        EXPECT_EQ(read_command_line_request(c.arguments), c.expected) << shown;
    }
}

TEST(CommandLine, HelpSpeaksTheLanguageOfTheDesktopTexts) {
    // choose_language takes a locale string. A Turkish locale gives the Turkish help, while an
    // English locale, "C" and no locale at all give the English one.
    EXPECT_TRUE(help_text(choose_language("tr_TR.UTF-8")).starts_with("Kullanım: lumiveta "));
    EXPECT_TRUE(help_text(choose_language("en_GB.UTF-8")).starts_with("Usage: lumiveta "));
    EXPECT_TRUE(help_text(choose_language(std::nullopt)).starts_with("Usage: lumiveta "));
    EXPECT_TRUE(help_text(choose_language("C")).starts_with("Usage: lumiveta "));
}

// The options a help line starts with ("  --gizli  ..." or "  -h, --help  ...").
std::set<std::string> listed_options(std::string_view help) {
    std::set<std::string> options;
    std::istringstream lines{std::string(help)};
    for (std::string line; std::getline(lines, line);) {
        // Only lines indented by two spaces and a dash list options; description lines and wrapped
        // lines are skipped.
        if (!line.starts_with("  -")) {
            continue;
        }
        std::istringstream words(line);
        // Words are read until the first one not starting with '-'. So "  -h, --help  Show" yields
        // "-h" once its trailing comma is dropped, then "--help", and stops at "Show".
        for (std::string word; words >> word && word.starts_with('-');) {
            if (word.ends_with(',')) {
                word.pop_back();
            }
            options.insert(word);
        }
    }
    return options;
}

TEST(CommandLine, HelpListsExactlyTheOptionsTheProgramActsOn) {
    // The expected set holds both help spellings, the version option, and each launch option's
    // name and its english spelling.
    std::set<std::string> acted_on = {std::string(short_help_argument), std::string(help_argument),
                                      std::string(version_argument)};
    for (const LaunchOption& option :
         {hidden_option, quit_option, forget_permissions_option, change_company_option}) {
        acted_on.emplace(option.name);
        acted_on.emplace(option.english);
    }
    // Both languages must list the same set, so a translation cannot add, drop or rename an
    // option.
    for (const Language language : {Language::english, Language::turkish}) {
        EXPECT_EQ(listed_options(help_text(language)), acted_on);
    }
    // And none of them is an option the program would call unknown.
    for (const std::string& option : acted_on) {
        // Each listed option, given alone, must be recognised by read_launch_arguments, so help
        // never advertises an option the launcher calls unknown.
        const std::vector<std::string> arguments{option};
        EXPECT_TRUE(read_launch_arguments(arguments).unknown_options.empty()) << option;
    }
}

TEST(CommandLine, HelpFitsATerminalOfEightyColumns) {
    for (const Language language : {Language::english, Language::turkish}) {
        const std::string_view help = help_text(language);
        // getline would read a final line even without a newline, so the trailing newline is
        // checked on its own.
        ASSERT_TRUE(help.ends_with('\n'));
        std::istringstream lines{std::string(help)};
        for (std::string line; std::getline(lines, line);) {
            // Columns are characters here: count the bytes that start one in UTF-8.
            const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
                // UTF-8 continuation bytes have the form 10xxxxxx and fail this test, so each
                // character is counted once. For "é" (C3 A9), C3 counts and A9 & 0xC0 == 0x80 does
                // not.
                return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
            });
            // The limit of 79 keeps every line strictly under eighty columns.
            EXPECT_LE(columns, 79) << line;
        }
    }
}

TEST(CommandLine, HelpNamesTheProgramsFilesUnderTheApplicationId) {
    for (const Language language : {Language::english, Language::turkish}) {
        const std::string_view help = help_text(language);
        // Both paths are matched literally, tilde included, in each language.
        EXPECT_NE(help.find("~/.local/share/com.kelmar.lumiveta/"), std::string_view::npos);
        EXPECT_NE(help.find("~/.config/autostart/com.kelmar.lumiveta.desktop"),
                  std::string_view::npos);
        // A '{' left anywhere in the text counts as a build value never filled in.
        EXPECT_EQ(help.find('{'), std::string_view::npos) << "a build setting left unfilled";
    }
}

TEST(CommandLine, VersionIsTheBuildSettingsNameAndVersion) {
    // The expected text is built from config/build-settings.json under LV_SOURCE_DIR: productName,
    // a space, version, then a newline.
    std::ifstream in(std::string(LV_SOURCE_DIR) + "/config/build-settings.json");
    const auto settings = nlohmann::json::parse(in);
    EXPECT_EQ(version_text(), settings["productName"].get<std::string>() + " " +
                                  settings["version"].get<std::string>() + "\n");
}

} // namespace
} // namespace lv
