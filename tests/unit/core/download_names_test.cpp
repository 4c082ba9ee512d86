/*
 * Checks the download-name rules. clean_download_name turns a proposed name into one usable file
 * name. split_name and numbered_name build its " (n)" forms within max_file_name_bytes.
 * DownloadNames::reserve picks the first form that is neither on disk nor still held by an earlier
 * reservation, until release gives it back. The Folder tests run reserve against a real temporary
 * folder, including from several threads at once.
 */
#include "core/download_names.hpp"

#include "temp_folder.hpp"
#include "text/utf8.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace lv {
namespace {

namespace fs = std::filesystem;

// Separators, NUL and control characters (C1 included) each become '_', and invalid UTF-8 bytes
// become U+FFFD. A name that is then empty, white space only or begins with a dot gets the
// "indirme" prefix. So "\t" turns into "_" and stays unprefixed, and "/etc/passwd" becomes
// "_etc_passwd", which no longer begins with a dot.
TEST(CleanDownloadName, ReplacesSeparatorsAndPrefixesHiddenOrEmptyNames) {
    struct Case {
        std::string proposed;
        std::string expected;
    };
    const Case cases[] = {
        {"rapor.pdf", "rapor.pdf"},
        {"a:b.txt", "a_b.txt"},
        {"..\\..\\x", "indirme.._.._x"},
        {"../../.bashrc", "indirme.._.._.bashrc"},
        {"/etc/passwd", "_etc_passwd"},
        {".env", "indirme.env"},
        {".profile", "indirme.profile"},
        {"", "indirme"},
        {"   ", "indirme   "},
        {".", "indirme."},
        {"..", "indirme.."},
        {"...", "indirme..."},
        {" . ", " . "}, // neither blank nor beginning with a dot
        {std::string("a\0b", 3), "a_b"},
        {"a\nb\tc\x7F"
         "d",
         "a_b_c_d"},
        {"\xC2\x85x\xC2\x9F", "_x_"}, // C1 controls
        {"\t", "_"},
        {"\xC2\xA0\xE3\x80\x80", "indirme\xC2\xA0\xE3\x80\x80"}, // Unicode white space only
        {"a\xFF.txt", "a\xEF\xBF\xBD.txt"},
        {"\xFF", "\xEF\xBF\xBD"},
        {"Şirket raporu (son).xlsx", "Şirket raporu (son).xlsx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clean_download_name(c.proposed), c.expected) << c.proposed;
    }
}

// Every proposal, however hostile, must come out as one non-empty path component other than "." or
// "..", so joining it to a folder can name nothing outside that folder.
TEST(CleanDownloadName, NeverLeavesTheFolder) {
    const std::vector<std::string> proposals{
        "../../.bashrc", "..", ".", "", "/", "a/../../b", "..\\..", std::string("\0/..", 4)};
    for (const std::string& proposed : proposals) {
        const std::string name = clean_download_name(proposed);
        EXPECT_EQ(name.find('/'), std::string::npos) << proposed;
        EXPECT_NE(name, ".");
        EXPECT_NE(name, "..");
        EXPECT_FALSE(name.empty());
        // An absolute name would make operator/ drop "/d", so equality with plain string joining
        // shows the name is relative.
        EXPECT_EQ(fs::path("/d") / name, fs::path("/d/" + name)) << proposed;
        // The parent being "/d" itself shows the name adds exactly one component.
        EXPECT_EQ((fs::path("/d") / name).parent_path(), fs::path("/d")) << proposed;
    }
}

// A trailing dot gives an empty extension rather than none (nullopt), so numbering can put the dot
// back, as "a." numbered 2 becomes "a (2).".
TEST(SplitName, ExtensionAfterTheLastDotUnlessItIsTheFirst) {
    struct Case {
        std::string_view name;
        NameParts expected;
    };
    const Case cases[] = {
        {"rapor.pdf", {"rapor", "pdf"}},
        {"arsiv.tar.gz", {"arsiv.tar", "gz"}},
        {"liste", {"liste", std::nullopt}},
        {".env", {".env", std::nullopt}},
        {"a.", {"a", ""}},
        {"indirme..", {"indirme.", ""}},
        {"indirme.env", {"indirme", "env"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split_name(c.name), c.expected) << c.name;
    }
}

// The number goes between stem and extension: "arsiv.tar.gz" splits at its last dot into
// "arsiv.tar" and "gz", so number 2 gives "arsiv.tar (2).gz".
TEST(NumberedName, StemSpaceParenthesesThenTheExtension) {
    struct Case {
        std::string_view name;
        int n;
        std::string expected;
    };
    const Case cases[] = {
        {"rapor.pdf", 1, "rapor.pdf"},
        {"rapor.pdf", 3, "rapor (3).pdf"},
        {"arsiv.tar.gz", 2, "arsiv.tar (2).gz"},
        {"liste", 999, "liste (999)"},
        {"a.", 2, "a (2)."},
        {"indirme.env", 2, "indirme (2).env"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(numbered_name(c.name, c.n), c.expected) << c.name << " " << c.n;
    }
}

// Over-long names are cut at whole UTF-8 characters, keep their first character and still carry "
// (n)". The expected strings are each 244 bytes: 240 'x' plus ".pdf", 236 'x' plus " (2).pdf" (8
// bytes), 240 'y' plus " (2)", and 120 two-byte characters (240 bytes) plus ".csv".
TEST(NumberedName, LongNamesAreShortenedToFitTheFileSystem) {
    const std::string long_stem(300, 'x');
    const std::string turkish_stem = [] {
        std::string s;
        for (int i = 0; i < 150; ++i) {
            s += "ş"; // two bytes each: a cut must not split one
        }
        return s;
    }();
    const std::string long_extension = "a." + std::string(300, 'e');
    for (const std::string& name : {long_stem + ".pdf", long_stem, turkish_stem + ".csv",
                                    long_extension, std::string(244, 'y')}) {
        for (const int n : {1, 2, 10, 999}) {
            const std::string numbered = numbered_name(name, n);
            EXPECT_LE(numbered.size(), max_file_name_bytes) << name << " " << n;
            EXPECT_TRUE(text::is_valid_utf8(numbered)) << name << " " << n;
            EXPECT_EQ(numbered.front(), name.front());
            if (n > 1) {
                EXPECT_NE(numbered.find(" (" + std::to_string(n) + ")"), std::string::npos);
            }
        }
    }
    EXPECT_EQ(numbered_name(long_stem + ".pdf", 1), std::string(240, 'x') + ".pdf");
    EXPECT_EQ(numbered_name(long_stem + ".pdf", 2), std::string(236, 'x') + " (2).pdf");
    EXPECT_EQ(numbered_name(std::string(244, 'y'), 1), std::string(244, 'y'));
    EXPECT_EQ(numbered_name(std::string(244, 'y'), 2), std::string(240, 'y') + " (2)");
    // 120 whole characters of the stem and the extension.
    EXPECT_EQ(numbered_name(turkish_stem + ".csv", 1).size(), 244u);
}

// The name is 100 three-byte spaces plus "x", 301 bytes. 81 spaces make 243 bytes and fit, while
// 82 would make 246. The white-space-only cut then gets the same prefix as a blank cleaned name.
// For n = 2, 80 spaces (240 bytes) plus " (2)" make 244.
TEST(NumberedName, AShortenedNameIsNeverOnlyWhiteSpace) {
    // Ideographic spaces (three bytes each) in front of the only other character: the cut
    // to fit leaves 81 of them and nothing else.
    std::string spaces;
    for (int i = 0; i < 100; ++i) {
        spaces += "\u3000";
    }
    const std::string name = clean_download_name(spaces + "x");
    ASSERT_EQ(name, spaces + "x");
    const std::string shortened = numbered_name(name, 1);
    EXPECT_LE(shortened.size(), max_file_name_bytes);
    EXPECT_TRUE(shortened.starts_with("indirme\u3000")) << shortened;
    EXPECT_TRUE(text::is_valid_utf8(shortened));
    // Numbered forms hold "(n)", so they keep the stem as it is cut.
    EXPECT_EQ(numbered_name(name, 2), spaces.substr(0, 240) + " (2)");
}

// root_ is declared after temp_, so it is initialised from the already created folder. touch
// writes a few bytes so each touched name exists as a regular file.
class Folder : public ::testing::Test {
  protected:
    void touch(const std::string& name) const { std::ofstream(root_ / name) << "var"; }

    const testing::TempFolder temp_;
    const fs::path root_ = temp_.path();
    DownloadNames names_;
};

// Numbering starts at 2, and any existing entry counts as taken: with "rapor.pdf" and "rapor
// (2).pdf" present, the first free form is "rapor (3).pdf". The four requested names differ, so
// their reservations do not block each other.
TEST_F(Folder, TakenNamesAreNumberedFromTwo) {
    touch("rapor.pdf");
    touch("rapor (2).pdf");
    touch("arsiv.tar.gz");
    fs::create_directory(root_ / "klasor"); // a folder takes the name as well
    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"rapor.pdf", "rapor (3).pdf"},
        {"a_b.txt", "a_b.txt"},
        {"arsiv.tar.gz", "arsiv.tar (2).gz"},
        {"klasor", "klasor (2)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names_.reserve(root_, c.name).path, root_ / c.expected) << c.name;
    }
}

// "sarkan.txt" points into a folder that does not exist, yet both links take their names, so
// existence is judged on the link itself and not on its target.
TEST_F(Folder, SymbolicLinksCountAsTakenDanglingOrNot) {
    fs::create_symlink("/etc/hostname", root_ / "bagli.txt");
    fs::create_symlink(root_ / "yok" / "hedef", root_ / "sarkan.txt");
    EXPECT_EQ(names_.reserve(root_, "bagli.txt").path, root_ / "bagli (2).txt");
    EXPECT_EQ(names_.reserve(root_, "sarkan.txt").path, root_ / "sarkan (2).txt");
}

// With the plain name and every number up to last_name_number taken, no form is left: reserve
// reports the plain name with free false. Removing "liste (500).csv" makes that the single free
// form, returned with free true.
TEST_F(Folder, WhenEveryNumberIsTakenThePlainNameIsNamedButNotFree) {
    touch("liste.csv");
    for (int n = 2; n <= last_name_number; ++n) {
        touch("liste (" + std::to_string(n) + ").csv");
    }
    const auto all_taken = names_.reserve(root_, "liste.csv");
    EXPECT_EQ(all_taken.path, root_ / "liste.csv");
    EXPECT_FALSE(all_taken.free);
    fs::remove(root_ / "liste (500).csv");
    const auto one_free = names_.reserve(root_, "liste.csv");
    EXPECT_EQ(one_free.path, root_ / "liste (500).csv");
    EXPECT_TRUE(one_free.free);
}

// Reservations are held only in DownloadNames: three overlapping requests get forms 1, 2 and 3
// while the folder stays empty. Release frees a name in memory, but a file on disk still blocks
// it. So once "liste (2).csv" is written and released, with the third still held, the next request
// gets 4.
TEST_F(Folder, OverlappingDownloadsGetDistinctNamesUntilTheyEnd) {
    const fs::path first = names_.reserve(root_, "liste.csv").path;
    const fs::path second = names_.reserve(root_, "liste.csv").path;
    const fs::path third = names_.reserve(root_, "liste.csv").path;
    EXPECT_EQ(first, root_ / "liste.csv");
    EXPECT_EQ(second, root_ / "liste (2).csv");
    EXPECT_EQ(third, root_ / "liste (3).csv");
    EXPECT_TRUE(fs::is_empty(root_)); // held in memory: nothing to clean up after a failure

    // The first failed and left nothing: its name is free again.
    names_.release(first);
    EXPECT_EQ(names_.reserve(root_, "liste.csv").path, root_ / "liste.csv");
    // The second finished: its file now holds the name.
    touch("liste (2).csv");
    names_.release(second);
    EXPECT_EQ(names_.reserve(root_, "liste.csv").path, root_ / "liste (4).csv");
    names_.release(root_ / "never-held.csv"); // harmless
}

// 8 threads each reserve "rapor.pdf" 25 times, and the jthreads join when the inner block ends,
// before the lists are read. 200 distinct paths that include both the plain name and "rapor
// (200).pdf" show every form from 1 to 200 went out exactly once.
TEST_F(Folder, ConcurrentRequestsNeverShareAName) {
    constexpr int threads = 8;
    constexpr int each = 25;
    std::vector<std::vector<fs::path>> chosen(threads);
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&, t] {
                for (int i = 0; i < each; ++i) {
                    chosen[t].push_back(names_.reserve(root_, "rapor.pdf").path);
                }
            });
        }
    }
    std::set<fs::path> distinct;
    for (const auto& list : chosen) {
        distinct.insert(list.begin(), list.end());
    }
    EXPECT_EQ(distinct.size(), std::size_t{threads * each});
    EXPECT_TRUE(distinct.contains(root_ / "rapor.pdf"));
    EXPECT_TRUE(distinct.contains(root_ / ("rapor (" + std::to_string(threads * each) + ").pdf")));
}

} // namespace
} // namespace lv
