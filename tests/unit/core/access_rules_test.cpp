/*
 * Checks which native commands a page may call, keyed on window label, origin and command name.
 * The tests go through the compiled table, through small rule arrays and through origin_matches
 * for single contexts. A fixture then runs the build-time rules compiler on a temporary copy of
 * the shipped capability files. It checks that the compiler writes the expected table for good
 * input and refuses broken input with a message naming the file. It also checks that the generated
 * table then compiles only when permissions and the command table agree.
 */
#include "core/access_rules.hpp"

#include "core/allow_list.hpp"
#include "core/commands.hpp"
#include "core/local_origin.hpp"
#include "core/main_window.hpp"
#include "temp_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace lv {
namespace {

namespace fs = std::filesystem;

TEST(AccessRules, LocalOriginIsTheShellsOwn) {
    EXPECT_EQ(local_origin(), "lvapp://localhost");
}

// The inner loop covers each command of command_table, so a command added later is checked here
// without touching the test.
TEST(AccessRules, EveryCommandIsAllowedForEveryAdmittedOrigin) {
    const std::vector<std::string> admitted{
        "lvapp://localhost",
        "https://kelmar.example",
        "https://acme.kelmar.example",
        "https://a.b.kelmar.example",
        "https://lumiveta.example",
        "https://merkez.lumiveta.example",
        "https://acme.lumiveta-cloud.example",
        "https://x.y.lumiveta-cloud.example",
        "https://ACME.Kelmar.EXAMPLE",          // hosts compare in ASCII lower case
        "https://acme.kelmar.example:443",      // the default port is no port
        "https://acme.kelmar.example/",         // an empty path is still just the origin
        "https://xn--irket-idb.kelmar.example", // "şirket" in its ASCII form
    };
    for (const auto& origin : admitted) {
        for (const Command& entry : command_table) {
            const std::string_view command = entry.name;
            EXPECT_TRUE(command_allowed("ana", origin, command)) << origin << " " << command;
        }
    }
}

// The cases cover user info, ports, schemes, look-alike suffixes, trailing dots, paths, queries,
// fragments, surrounding whitespace and non-ASCII hosts. Every one must be refused for every
// command, even in the main window.
TEST(AccessRules, NoCommandIsAllowedForOtherOrigins) {
    const std::vector<std::pair<const char*, std::string>> refused{
        {"bare cloud-workspace domain", "https://lumiveta-cloud.example"},
        {"look-alike with a longer suffix", "https://kelmar.example.evil.test"},
        {"look-alike with a longer name", "https://evilkelmar.example"},
        {"look-alike of a subdomain pattern", "https://acme.lumiveta.example.evil.test"},
        {"other site", "https://evil.test"},
        {"empty first label", "https://.kelmar.example"},
        {"a literal star is no wildcard", "https://*.kelmar.example"},
        {"other port", "https://acme.kelmar.example:8443"},
        {"port 80 on https", "https://kelmar.example:80"},
        {"plain http, company subdomain", "http://acme.kelmar.example"},
        {"plain http, company domain", "http://kelmar.example"},
        {"plain http on 443", "http://kelmar.example:443"},
        {"plain http, localhost", "http://localhost"},
        {"websocket scheme", "wss://acme.kelmar.example"},
        {"user name", "https://user@acme.kelmar.example"},
        {"user name and password", "https://user:pw@acme.kelmar.example"},
        {"empty user info with password", "https://:pw@kelmar.example"},
        {"trailing dot", "https://acme.kelmar.example."},
        {"trailing dot, exact pattern", "https://kelmar.example."},
        {"a path is no origin", "https://acme.kelmar.example/yol"},
        {"backslash path", "https://kelmar.example\\@evil.test"},
        {"a query is no origin", "https://acme.kelmar.example?x=1"},
        {"a fragment is no origin", "https://evil.test#.kelmar.example"},
        {"leading space", " https://acme.kelmar.example"},
        {"trailing line break", "https://acme.kelmar.example\n"},
        {"non-ASCII host", "https://şirket.kelmar.example"},
        {"the opaque origin", "null"},
        {"no origin", ""},
        {"local origin with a slash", "lvapp://localhost/"},
        {"local origin with a port", "lvapp://localhost:1"},
        {"local origin in capitals", "LVAPP://localhost"},
        {"local scheme, other host", "lvapp://evil.test"},
        {"local host over https", "https://localhost"},
        {"the command channel", "ipc://localhost"},
        {"file", "file://"},
        {"not a URL", "kelmar.example"},
    };
    for (const auto& [what, origin] : refused) {
        for (const Command& entry : command_table) {
            const std::string_view command = entry.name;
            EXPECT_FALSE(command_allowed("ana", origin, command)) << what << ": " << command;
        }
    }
}

TEST(AccessRules, OnlyTheMainWindowMayCall) {
    // Window labels match only exactly: no trimming, no case folding and no wildcard, so "Ana", "
    // ana" and "*" all fail.
    for (const std::string_view window :
         {"", "Ana", "ANA", "ana ", " ana", "ana2", "ayarlar", "*"}) {
        for (const std::string_view origin : {"lvapp://localhost", "https://acme.kelmar.example"}) {
            for (const Command& entry : command_table) {
                const std::string_view command = entry.name;
                EXPECT_FALSE(command_allowed(window, origin, command))
                    << "'" << window << "' " << origin << " " << command;
            }
        }
    }
}

TEST(AccessRules, NoOtherCommandIsAllowed) {
    // Command names likewise match only exactly, in case, spelling, separators and trailing
    // characters.
    for (const std::string_view command :
         {"", "lv_x", "LV_BILGI", "lv_Bildir", "lv_bildir ", "lv-bilgi", "allow-lv-bilgi", "lv_",
          "lv_bilgi\n", "lv_disac/x", "ana/lv_bilgi"}) {
        for (const std::string_view origin : {"lvapp://localhost", "https://kelmar.example"}) {
            EXPECT_FALSE(command_allowed("ana", origin, command)) << command << " " << origin;
        }
    }
}

TEST(AccessRules, CompiledTableGrantsExactlyTheSixCommandsToTheMainWindow) {
    std::set<std::string> patterns;
    for (const AccessRule& rule : access_rules()) {
        // Every generated rule must name a known command, allow it, and apply to the main window
        // only.
        EXPECT_TRUE(is_command(rule.command)) << rule.command;
        EXPECT_EQ(rule.effect, RuleEffect::allow) << rule.permission;
        EXPECT_EQ(rule.window, main_window_label);
        EXPECT_EQ(
            rule.permission, "allow-" + [&] {
                std::string name(rule.command);
                std::replace(name.begin(), name.end(), '_', '-');
                return name;
            }());
        // A local context has an empty host pattern, and a remote context always has one.
        EXPECT_EQ(rule.context.local, rule.context.host_pattern.empty());
        if (!rule.context.local) {
            patterns.emplace(rule.context.host_pattern);
        }
    }
    // The remote contexts are the allowed host patterns, written once in the settings.
    const auto& izinli = izinli_patterns;
    // The remote patterns in the table must be exactly the allowed host patterns, none missing and
    // none extra.
    EXPECT_EQ(patterns, std::set<std::string>(izinli.begin(), izinli.end()));
    for (const Command& entry : command_table) {
        const std::string_view command = entry.name;
        std::set<std::string> contexts;
        for (const AccessRule& rule : access_rules()) {
            if (rule.command == command) {
                // Collects each context the command is granted in; every command must be granted
                // locally and in every allowed pattern.
                contexts.emplace(rule.context.local ? "local" : rule.context.host_pattern);
            }
        }
        std::set<std::string> expected(izinli.begin(), izinli.end());
        expected.emplace("local");
        EXPECT_EQ(contexts, expected) << command;
    }
}

TEST(AccessRules, ADenyWinsOverAnAllow) {
    const CallingContext local{true, {}};
    const CallingContext company{false, "*.kelmar.example"};
    // The rules mix an allow and a deny in the same local context, allows in a remote context, and
    // a deny for another window.
    const std::array<AccessRule, 5> rules{{
        {"allow-lv-bilgi", "lv_bilgi", RuleEffect::allow, "ana", local},
        {"deny-lv-bilgi", "lv_bilgi", RuleEffect::deny, "ana", local},
        {"allow-lv-bilgi", "lv_bilgi", RuleEffect::allow, "ana", company},
        {"allow-lv-disac", "lv_disac", RuleEffect::allow, "ana", company},
        {"deny-lv-disac", "lv_disac", RuleEffect::deny, "diger", company},
    }};
    struct Case {
        std::string_view window, origin, command;
        bool allowed;
    };
    // The last two cases are false for different reasons. "diger" has only a deny for lv_disac,
    // and lv_disac has no rule at all in the local context.
    const std::vector<Case> cases{
        {"ana", "lvapp://localhost", "lv_bilgi", false},       // denied in the same context
        {"ana", "https://a.kelmar.example", "lv_bilgi", true}, // the deny is for local only
        {"ana", "https://a.kelmar.example", "lv_disac", true}, // the deny is for another window
        {"diger", "https://a.kelmar.example", "lv_disac", false},
        {"ana", "lvapp://localhost", "lv_disac", false}, // never allowed there
    };
    for (const auto& c : cases) {
        EXPECT_EQ(command_allowed(rules, c.window, c.origin, c.command), c.allowed)
            << c.window << " " << c.origin << " " << c.command;
    }
    // Order does not matter: a deny listed first still wins.
    const std::array<AccessRule, 2> deny_first{{rules[1], rules[0]}};
    // Swapping the first two rules must give the same refusal, so the check cannot stop at the
    // first rule that matches.
    EXPECT_FALSE(command_allowed(deny_first, "ana", "lvapp://localhost", "lv_bilgi"));
}

struct MatchCase {
    CallingContext context;
    std::string_view origin;
    bool matches;
};

TEST(AccessRules, OriginMatchesOneContext) {
    // An exact pattern matches only its own host, and "*." matches subdomains but not the bare
    // domain. A remote context with an empty pattern matches nothing.
    const std::vector<MatchCase> cases{
        {{true, {}}, "lvapp://localhost", true},
        {{true, {}}, "https://kelmar.example", false},
        {{false, "kelmar.example"}, "https://kelmar.example", true},
        {{false, "kelmar.example"}, "https://acme.kelmar.example", false},
        {{false, "*.kelmar.example"}, "https://kelmar.example", false},
        {{false, "*.kelmar.example"}, "https://acme.kelmar.example", true},
        {{false, "kelmar.example"}, "lvapp://localhost", false},
        {{false, ""}, "https://kelmar.example", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(origin_matches(c.context, c.origin), c.matches)
            << c.context.local << " '" << c.context.host_pattern << "' " << c.origin;
    }
}

// The build-time compiler of the rules refuses mistakes instead of compiling them.
class CapabilitiesScript : public ::testing::Test {
  protected:
    // A fresh copy of the shipped rules; a test may ask for one again.
    void SetUp() override {
        // fs::copy_file with default options fails when the target already exists, so repeated
        // SetUp calls need the folder emptied before the copy.
        temp_.empty();
        fs::create_directories(dir_ / "capabilities");
        // Copies every shipped capability file, so each test edits copies and never the sources.
        for (const auto& entry : fs::directory_iterator(source() / "capabilities")) {
            fs::copy_file(entry.path(), dir_ / "capabilities" / entry.path().filename());
        }
    }

    static fs::path source() { return fs::path(LV_SOURCE_DIR); }

    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void write(const std::string& name, const std::string& text) {
        // Overwrites the whole file with `text`.
        std::ofstream(dir_ / "capabilities" / name) << text;
    }

    // Replaces `from` by `to` in one capability file; false when `from` is not there.
    bool edit(const std::string& name, const std::string& from, const std::string& to) {
        std::string text = read(dir_ / "capabilities" / name);
        // Only the first occurrence of `from` is replaced.
        const auto at = text.find(from);
        if (at == std::string::npos) {
            return false;
        }
        write(name, text.replace(at, from.size(), to));
        return true;
    }

    struct Run {
        int status;
        std::string output;
    };

    Run run() const {
        // Each path is single-quoted so spaces survive the shell. 2>&1 puts the script's error
        // messages into output, where the tests look for them.
        return shell("python3 '" + (source() / "cmake/capabilities.py").string() + "' '" +
                     (dir_ / "capabilities").string() + "' '" +
                     (source() / "config/build-settings.json").string() + "' '" +
                     (dir_ / "out.cpp").string() + "' 2>&1");
    }

    // Compiles the generated table against the real command table, as the build does.
    Run compile_table() const {
        // -fsyntax-only checks the generated file without writing an object file. The include
        // paths let it see the real command table and the generated headers.
        return shell("c++ -std=c++20 -fsyntax-only -I'" + (source() / "src").string() + "' -I'" +
                     std::string(LV_GENERATED_DIR) + "' '" + (dir_ / "out.cpp").string() +
                     "' 2>&1");
    }

    static Run shell(const std::string& command) {
        // Reads the command's merged output until end of stream; fgets takes at most 511
        // characters at a time, so long lines arrive in pieces that are simply appended.
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return {-1, "popen failed"};
        }
        std::string output;
        std::array<char, 512> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            output += buffer.data();
        }
        // pclose gives the command's exit status, and the tests treat any nonzero value as
        // failure.
        return {::pclose(pipe), output};
    }

    const testing::TempFolder temp_;
    // Declared after temp_, so temp_ is already built when its path is read.
    const fs::path dir_ = temp_.path();
};

TEST_F(CapabilitiesScript, CompilesTheShippedRules) {
    const Run result = run();
    ASSERT_EQ(result.status, 0) << result.output;
    const std::string table = read(dir_ / "out.cpp");
    // One remote rule and one local rule, written exactly as the table should spell them.
    EXPECT_NE(table.find(R"(AccessRule{"allow-lv-disac", "lv_disac", RuleEffect::allow, "ana", )"
                         R"(CallingContext{false, "*.lumiveta-cloud.example"}})"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find(R"(AccessRule{"allow-lv-bilgi", "lv_bilgi", RuleEffect::allow, "ana", )"
                         R"(CallingContext{true, ""}})"),
              std::string::npos)
        << table;
    // No "${" may remain, so every placeholder in the shipped rules has been substituted.
    EXPECT_EQ(table.find("${"), std::string::npos) << table;
}

struct BrokenRule {
    const char* what;
    std::string file;
    std::string from;
    std::string to;
    std::string message;
};

TEST_F(CapabilitiesScript, RefusesBrokenRules) {
    // The company context as written in ana.json, which several cases replace.
    const std::string company = "\"https://${companyDomain}/*\"";
    std::vector<BrokenRule> cases{
        {"unknown permission", "ana.json", "\"allow-lv-bilgi\"", "\"allow-lv-sil\"",
         "unknown permission 'allow-lv-sil'"},
        {"not a command name", "permissions.json", "\"allow\": [\"lv_bilgi\"]",
         "\"allow\": [\"LV_BILGI\"]", "'LV_BILGI' is not a native command name"},
        {"permission named after another command", "permissions.json", "\"allow\": [\"lv_bilgi\"]",
         "\"allow\": [\"lv_disac\"]", "a permission names one"},
        {"permission for two commands", "permissions.json", "\"allow\": [\"lv_bilgi\"]",
         "\"allow\": [\"lv_bilgi\", \"lv_disac\"]", "a permission names one"},
        {"permission both allowing and denying", "permissions.json", "\"allow\": [\"lv_bilgi\"]",
         "\"allow\": [\"lv_bilgi\"], \"deny\": [\"lv_bilgi\"]", "exactly one of 'allow' or 'deny'"},
        {"permission defined twice", "permissions.json",
         R"("identifier": "deny-lv-disac", "deny": ["lv_disac"])",
         R"("identifier": "deny-lv-bilgi", "deny": ["lv_bilgi"])", "is defined twice"},
        {"deny permission missing", "permissions.json",
         R"(,
    { "identifier": "deny-lv-disac", "deny": ["lv_disac"], "description": "Keeps a page from opening an address with the system's default application." })",
         "", "permission deny-lv-disac is missing"},
        {"plain http", "ana.json", company, "\"http://${companyDomain}/*\"", "plain http"},
        {"unknown placeholder", "ana.json", company, "\"https://${companyDomian}/*\"",
         "unknown build setting ${companyDomian}"},
        {"unclosed placeholder", "ana.json", company, "\"https://${companyDomain/*\"",
         "malformed placeholder"},
        {"window wildcard", "ana.json", "\"windows\": [\"ana\"]", "\"windows\": [\"*\"]",
         "is not an exact label"},
        {"window pattern", "ana.json", "\"windows\": [\"ana\"]", "\"windows\": [\"an?\"]",
         "is not an exact label"},
        {"no window", "ana.json", "\"windows\": [\"ana\"]", "\"windows\": []",
         "windows must be a non-empty list"},
        {"unknown member", "ana.json", "\"windows\"", "\"webviews\"", "unknown member(s) webviews"},
        {"context listed twice", "ana.json", company, company + ", " + company,
         "contexts lists an entry twice"},
        {"not JSON", "ana.json", "{", "", "cannot read"},
    };
    // Contexts that are neither 'local' nor an https host pattern with a path wildcard.
    for (const auto& [what, context] : std::vector<std::pair<const char*, std::string>>{
             {"star glued to the domain", "https://*${companyDomain}/*"},
             {"star inside the domain", "https://a.*.${companyDomain}/*"},
             {"no path wildcard", "https://${companyDomain}"},
             {"a port", "https://${companyDomain}:8443/*"},
             {"user info", "https://u@${companyDomain}/*"},
             {"upper case host", "https://Kelmar.example/*"},
             {"a whole top-level domain", "https://*.example/*"},
             {"every host", "https://*/*"},
         }) {
        // Each bad context replaces the company context in ana.json and must get the same message.
        cases.push_back({what, "ana.json", company, '"' + context + '"', "is neither 'local' nor"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the shipped files, so one case's edit never leaks into the
        // next.
        SetUp();
        // Fails the case if the text to change is not in the shipped file, so a stale case cannot
        // pass unnoticed.
        ASSERT_TRUE(edit(c.file, c.from, c.to)) << c.from;
        const Run result = run();
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(c.file), std::string::npos) << result.output;
        // A refused run must leave no table behind.
        EXPECT_FALSE(fs::exists(dir_ / "out.cpp"));
    }
}

TEST_F(CapabilitiesScript, TheTableCompilesOnlyWhenPermissionsAndCommandsAgree) {
    ASSERT_EQ(run().status, 0);
    const Run shipped = compile_table();
    EXPECT_EQ(shipped.status, 0) << shipped.output;

    // A permission pair for a command that the command table lacks.
    ASSERT_TRUE(edit("permissions.json", R"({ "identifier": "allow-lv-bilgi")",
                     R"({ "identifier": "allow-lv-sil", "allow": ["lv_sil"], "description": "x" },
    { "identifier": "deny-lv-sil", "deny": ["lv_sil"], "description": "x" },
    { "identifier": "allow-lv-bilgi")"));
    // The script accepts the lv_sil pair, since only compiling against the command table can see
    // that the command does not exist.
    ASSERT_EQ(run().status, 0);
    const Run extra = compile_table();
    EXPECT_NE(extra.status, 0);
    EXPECT_NE(extra.output.find("names a command that command_table lacks"), std::string::npos)
        << extra.output;

    // A command of the table whose permissions are gone.
    SetUp();
    std::string text = read(dir_ / "capabilities" / "permissions.json");
    for (const char* line : {"allow-lv-bilgi", "deny-lv-bilgi"}) {
        const auto at = text.find(std::string("{ \"identifier\": \"") + line);
        ASSERT_NE(at, std::string::npos);
        // Removes the line from its opening brace up to and including its line break.
        text.erase(at, text.find('\n', at) - at + 1);
    }
    write("permissions.json", text);
    // Drops the grant in ana.json too, otherwise the script would refuse it as an unknown
    // permission.
    ASSERT_TRUE(edit("ana.json", "\"allow-lv-bilgi\",", ""));
    const Run generated = run();
    ASSERT_EQ(generated.status, 0) << generated.output;
    const Run missing = compile_table();
    EXPECT_NE(missing.status, 0);
    // The script accepts this as well, and only compiling finds a command that has no permissions.
    EXPECT_NE(missing.output.find("has no permissions in capabilities/"), std::string::npos)
        << missing.output;
}

TEST_F(CapabilitiesScript, RefusesADirectoryWithoutGrants) {
    // Leaves a directory that still defines permissions but has no capability file granting them.
    fs::remove(dir_ / "capabilities" / "ana.json");
    const Run result = run();
    EXPECT_NE(result.status, 0);
    EXPECT_NE(result.output.find("no capability file grants anything"), std::string::npos)
        << result.output;
}

} // namespace
} // namespace lv
