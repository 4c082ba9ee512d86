// The basic URL parser (https://url.spec.whatwg.org/#concept-basic-url-parser)
// without state override: only the URL API's setters need one.
//
// The input is first made valid UTF-8; the state machine then walks bytes.
// Every character the states look at is ASCII, and every non-ASCII code
// point is in every percent-encode set, so encoding its UTF-8 bytes one by
// one gives the same result as encoding the code point.
#include "text/ascii.hpp"
#include "text/utf8.hpp"
#include "url/host.hpp"
#include "url/percent_encode.hpp"
#include "url/scheme.hpp"
#include "url/url.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

namespace lv::url {
namespace {

using detail::append_encoded;
using detail::EncodeSet;
using text::ascii_iequals;
using text::is_ascii_alpha;
using text::is_ascii_digit;

// One entry per state of https://url.spec.whatwg.org/#url-parsing.
enum class State {
    // https://url.spec.whatwg.org/#scheme-start-state
    scheme_start,
    // https://url.spec.whatwg.org/#scheme-state
    scheme,
    // https://url.spec.whatwg.org/#no-scheme-state
    no_scheme,
    // https://url.spec.whatwg.org/#special-relative-or-authority-state
    special_relative_or_authority,
    // https://url.spec.whatwg.org/#path-or-authority-state
    path_or_authority,
    // https://url.spec.whatwg.org/#relative-state
    relative,
    // https://url.spec.whatwg.org/#relative-slash-state
    relative_slash,
    // https://url.spec.whatwg.org/#special-authority-slashes-state
    special_authority_slashes,
    // https://url.spec.whatwg.org/#special-authority-ignore-slashes-state
    special_authority_ignore_slashes,
    // https://url.spec.whatwg.org/#authority-state
    authority,
    // https://url.spec.whatwg.org/#host-state
    host,
    // https://url.spec.whatwg.org/#hostname-state
    hostname,
    // https://url.spec.whatwg.org/#port-state
    port,
    // https://url.spec.whatwg.org/#file-state
    file,
    // https://url.spec.whatwg.org/#file-slash-state
    file_slash,
    // https://url.spec.whatwg.org/#file-host-state
    file_host,
    // https://url.spec.whatwg.org/#path-start-state
    path_start,
    // https://url.spec.whatwg.org/#path-state
    path,
    // https://url.spec.whatwg.org/#cannot-be-a-base-url-path-state (opaque path state)
    opaque_path,
    // https://url.spec.whatwg.org/#query-state
    query,
    // https://url.spec.whatwg.org/#fragment-state
    fragment,
};

// Bytes are read as unsigned char (0 to 255), so -1 cannot be mistaken for any byte.
constexpr int eof = -1;

// https://url.spec.whatwg.org/#windows-drive-letter
bool is_windows_drive_letter(std::string_view s) {
    // The '|' form is accepted here. Only the normalised form with ':' is kept in file paths,
    // because the path state rewrites the second byte to ':'.
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// https://url.spec.whatwg.org/#normalized-windows-drive-letter
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// https://url.spec.whatwg.org/#start-with-a-windows-drive-letter
bool starts_with_windows_drive_letter(std::string_view s) {
    // "C:/x", "C:?" and "C:" start with a drive letter, but "C:x" does not.
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) {
        return false;
    }
    if (s.size() == 2) {
        return true;
    }
    const char third = s[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

// https://url.spec.whatwg.org/#single-dot-path-segment
bool is_single_dot(std::string_view s) {
    // The escape is compared ignoring case, so "%2E" counts as a single dot as well.
    return s == "." || ascii_iequals(s, "%2e");
}

// https://url.spec.whatwg.org/#double-dot-path-segment
bool is_double_dot(std::string_view s) {
    return s == ".." || ascii_iequals(s, ".%2e") || ascii_iequals(s, "%2e.") ||
           ascii_iequals(s, "%2e%2e");
}

// https://url.spec.whatwg.org/#shorten-a-urls-path
void shorten_path(Url& url) {
    // A file URL whose only segment is a normalised drive letter keeps it, so ".." cannot climb
    // above "C:".
    if (url.scheme == "file" && url.path.size() == 1 &&
        is_normalized_windows_drive_letter(url.path[0])) {
        return;
    }
    if (!url.path.empty()) {
        url.path.pop_back();
    }
}

// Covers code units 0x00 to 0x20, that is, the C0 controls and space.
bool is_c0_control_or_space(unsigned char c) {
    return c <= 0x20;
}

// Decodes the bytes (invalid UTF-8 becomes U+FFFD first, as it would when a
// byte string turns into the scalar value string the standard parses), then
// strips leading and trailing C0 control or space and removes every ASCII
// tab or newline.
// The result views `raw` when nothing had to change, else `storage`.
std::string_view prepare_input(std::string_view raw, std::string& storage) {
    // The returned view may point into `storage`, so the caller must keep `storage` alive for as
    // long as it uses the view.
    std::string_view input = raw;
    if (!text::is_valid_utf8(raw)) {
        storage = text::to_valid_utf8(raw);
        input = storage;
    }
    std::size_t begin = 0;
    std::size_t end = input.size();
    while (begin < end && is_c0_control_or_space(static_cast<unsigned char>(input[begin]))) {
        ++begin;
    }
    while (end > begin && is_c0_control_or_space(static_cast<unsigned char>(input[end - 1]))) {
        --end;
    }
    // Trimming only narrows the view; no bytes are copied.
    input = input.substr(begin, end - begin);
    // Without tabs or newlines the trimmed view is returned as it stands, with no copy.
    const bool has_tab_or_newline = std::any_of(
        input.begin(), input.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; });
    if (!has_tab_or_newline) {
        return input;
    }
    // The filtered bytes are built in a separate string because `input` may already view
    // `storage`. Writing into `storage` while reading from it would corrupt the input.
    std::string out;
    out.reserve(input.size());
    for (const char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') {
            out.push_back(c);
        }
    }
    storage = std::move(out);
    return storage;
}

// Bytes that end a run in some state; the backslash ends it only in
// special URLs, so each set comes in both forms.
using StopTable = std::array<bool, 256>;

// Builds a 256-entry lookup table at compile time, so scan_to tests each byte with one index.
constexpr StopTable stops(std::string_view chars, bool backslash) {
    StopTable t{};
    for (const char c : chars) {
        t[static_cast<unsigned char>(c)] = true;
    }
    if (backslash) {
        t['\\'] = true;
    }
    return t;
}

struct StopSet {
    StopTable plain;
    StopTable special;
};

// The plain table never stops at a backslash. The special table stops at one only when
// `backslash_in_special` is set.
constexpr StopSet stop_set(std::string_view chars, bool backslash_in_special) {
    return {stops(chars, false), stops(chars, backslash_in_special)};
}

constexpr StopSet authority_stops = stop_set("@/?#", true);
// ':' and the brackets stop a host run so that the host state can handle them one at a time and
// track whether it is inside an IPv6 literal.
constexpr StopSet host_stops = stop_set(":/?#[]", true);
constexpr StopSet path_stops = stop_set("/?#", true);
// Opaque paths, queries and fragments never treat a backslash as a delimiter, even in special
// URLs.
constexpr StopSet opaque_path_stops = stop_set("?#", false);
constexpr StopSet query_stops = stop_set("#", false);

// Holds all the state of one parse. Construct it with the prepared input and an optional base,
// then call run once; the base must outlive the call.
class Parser {
  public:
    Parser(std::string_view input, const Url* base) : input_(input), base_(base) {}

    std::optional<Url> run();

  private:
    // Negative or past-the-end positions give eof. States may step the pointer back to -1, and
    // this keeps such a read harmless.
    int at(std::ptrdiff_t i) const {
        return i >= 0 && static_cast<std::size_t>(i) < input_.size()
                   ? static_cast<unsigned char>(input_[static_cast<std::size_t>(i)])
                   : eof;
    }
    // The current code point and everything after it.
    std::string_view from_pointer() const {
        // At or past the end this yields an empty view.
        const auto here = static_cast<std::size_t>(pointer_);
        return here <= input_.size() ? input_.substr(here) : std::string_view();
    }
    bool special() const { return special_; }
    void set_scheme(std::string scheme) {
        url_.scheme = std::move(scheme);
        // special_ is recomputed whenever the scheme is set, so it always matches url_.scheme.
        special_ = detail::is_special_scheme(url_.scheme);
    }
    // Index of the first byte at or after the pointer that is in `set`, or
    // the input's size. Runs of ordinary bytes are handled in one step.
    std::size_t scan_to(const StopSet& set) const {
        // The table is picked by whether the URL is special, so a backslash ends a run only in
        // special URLs.
        const StopTable& table = special_ ? set.special : set.plain;
        for (auto i = static_cast<std::size_t>(pointer_); i < input_.size(); ++i) {
            if (table[static_cast<unsigned char>(input_[i])]) {
                return i;
            }
        }
        return input_.size();
    }
    // Takes the bytes from the pointer up to `end` and leaves the pointer on
    // the last of them.
    std::string_view take_until(std::size_t end) {
        const auto start = static_cast<std::size_t>(pointer_);
        // The pointer is left on the last byte taken because run increments it after every step.
        // For example, with the pointer at 3 and `end` at 7, bytes 3 to 6 are returned, the
        // pointer is set to 6, and the next step reads byte 7. The std::max guard takes at least
        // one byte, so the loop cannot stall.
        end = std::max(end, start + 1); // always progress
        pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
        return input_.substr(start, end - start);
    }

    void start_query() {
        // emplace makes the query present but empty, so a bare "?" gives an empty query rather
        // than none. start_fragment treats the fragment the same way.
        url_.query.emplace();
        state_ = State::query;
    }
    void start_fragment() {
        url_.fragment.emplace();
        state_ = State::fragment;
    }
    // The relative and relative slash states take the base's credentials, host and port.
    void take_base_authority() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }
    // The end shared by the relative and file states once the base's path and query are
    // taken: '?' or '#' starts a new query or fragment; anything else is a path relative to
    // the base's, which loses its last segment, or all of it when `drop_base_path` (a
    // Windows drive letter starts the input).
    void after_base_path(int c, bool drop_base_path) {
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != eof) {
            url_.query.reset();
            if (drop_base_path) {
                url_.path.clear();
            } else {
                shorten_path(url_);
            }
            state_ = State::path;
            --pointer_;
        }
    }
    // The host and hostname states: the buffer becomes the host, then `next`.
    bool take_host(State next) {
        // Non-special schemes get opaque-host parsing. A host that fails to parse makes the whole
        // parse fail.
        auto host = detail::parse_host(buffer_, !special());
        if (!host) {
            return false;
        }
        url_.host = std::move(host);
        buffer_.clear();
        state_ = next;
        return true;
    }

    std::string_view input_;
    const Url* base_;
    Url url_;
    State state_ = State::scheme_start;
    // The pointer is signed because states step back by decrementing it, down to -1 in the scheme
    // state.
    std::ptrdiff_t pointer_ = 0;
    std::string buffer_;
    // Set once an '@' has ended a piece of userinfo; a later '@' shows the earlier one belonged to
    // the credentials.
    bool at_sign_seen_ = false;
    // True between '[' and ']', where a ':' is part of an IPv6 literal and not a port separator.
    bool inside_brackets_ = false;
    // Set by the first ':' in the userinfo; every byte after it goes to the password.
    bool password_token_seen_ = false;
    bool special_ = false;
};

// Each turn reads the byte at the pointer, lets the current state act on it, then moves the
// pointer forward. A state that wants the next state to see the same byte decrements the pointer
// first. The end of input (pointer equal to size) is handled once, or again after such a step
// back, before the loop stops.
std::optional<Url> Parser::run() {
    const auto size = static_cast<std::ptrdiff_t>(input_.size());
    while (true) {
        const int c = at(pointer_);
        switch (state_) {
        case State::scheme_start:
            if (is_ascii_alpha(c)) {
                // Schemes are stored in lower case.
                buffer_.push_back(text::ascii_lower(static_cast<char>(c)));
                state_ = State::scheme;
            } else {
                state_ = State::no_scheme;
                --pointer_;
            }
            break;

        case State::scheme:
            if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
                buffer_.push_back(text::ascii_lower(static_cast<char>(c)));
            } else if (c == ':') {
                set_scheme(std::move(buffer_));
                // The moved-from buffer is cleared so that later states start from a known empty
                // string.
                buffer_.clear();
                if (url_.scheme == "file") {
                    state_ = State::file;
                } else if (special() && base_ != nullptr && base_->scheme == url_.scheme) {
                    state_ = State::special_relative_or_authority;
                } else if (special()) {
                    state_ = State::special_authority_slashes;
                } else if (at(pointer_ + 1) == '/') {
                    state_ = State::path_or_authority;
                    ++pointer_;
                } else {
                    // A non-special scheme not followed by '/', such as "mailto:x", gets an opaque
                    // path.
                    url_.has_opaque_path = true;
                    state_ = State::opaque_path;
                }
            } else {
                // Not a scheme after all: start over without one.
                buffer_.clear();
                state_ = State::no_scheme;
                // Setting -1 lets the increment at the end of the turn restart the parse at
                // input[0] in the no-scheme state.
                pointer_ = -1;
            }
            break;

        case State::no_scheme:
            // Without a base, or with an opaque-path base and input not starting with '#', the
            // parse fails. With base "mailto:x" and input "#f", the result is "mailto:x#f".
            if (base_ == nullptr || (base_->has_opaque_path && c != '#')) {
                return std::nullopt;
            }
            if (base_->has_opaque_path && c == '#') {
                set_scheme(base_->scheme);
                url_.has_opaque_path = true;
                url_.opaque_path = base_->opaque_path;
                url_.query = base_->query;
                start_fragment();
            } else if (base_->scheme != "file") {
                state_ = State::relative;
                --pointer_;
            } else {
                state_ = State::file;
                --pointer_;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && at(pointer_ + 1) == '/') {
                state_ = State::special_authority_ignore_slashes;
                ++pointer_;
            } else {
                state_ = State::relative;
                --pointer_;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state_ = State::authority;
            } else {
                state_ = State::path;
                --pointer_;
            }
            break;

        case State::relative:
            // A relative URL always takes the base's scheme. Its credentials, host and port come
            // either from the base or from a new authority.
            set_scheme(base_->scheme);
            // A backslash in a special URL is a validation error that counts as '/'.
            if (c == '/' || (special() && c == '\\')) {
                state_ = State::relative_slash;
            } else {
                take_base_authority();
                url_.path = base_->path;
                url_.query = base_->query;
                after_base_path(c, false);
            }
            break;

        case State::relative_slash:
            if (special() && (c == '/' || c == '\\')) {
                state_ = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state_ = State::authority;
            } else {
                take_base_authority();
                state_ = State::path;
                --pointer_;
            }
            break;

        case State::special_authority_slashes:
            // Both slashes are consumed only when "//" is present. Otherwise the byte is read
            // again, so "http:example.com" still finds its host.
            state_ = State::special_authority_ignore_slashes;
            if (c == '/' && at(pointer_ + 1) == '/') {
                ++pointer_;
            } else {
                --pointer_;
            }
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state_ = State::authority;
                --pointer_;
            }
            break;

        case State::authority:
            // The buffered text turns out to be userinfo. A second '@' means the first belonged to
            // the credentials, so "%40" is put in front of the buffer: "a@b@c" gives username
            // "a%40b" and host "c".
            if (c == '@') {
                if (at_sign_seen_) {
                    buffer_.insert(0, "%40");
                }
                at_sign_seen_ = true;
                for (const char b : buffer_) {
                    // Only the first colon separates username from password; later colons are
                    // encoded into the password.
                    if (b == ':' && !password_token_seen_) {
                        password_token_seen_ = true;
                        continue;
                    }
                    append_encoded(password_token_seen_ ? url_.password : url_.username,
                                   static_cast<unsigned char>(b), EncodeSet::userinfo);
                }
                buffer_.clear();
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                if (at_sign_seen_ && buffer_.empty()) {
                    return std::nullopt;
                }
                // The authority state buffers host text as well, since it cannot know in advance
                // whether an '@' follows. Rewinding by the buffer's length plus one makes the host
                // state read that text again from its first byte.
                pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
                buffer_.clear();
                state_ = State::host;
            } else {
                buffer_.append(take_until(scan_to(authority_stops)));
            }
            break;

        case State::host:
        case State::hostname:
            if (c == ':' && !inside_brackets_) {
                if (buffer_.empty() || !take_host(State::port)) {
                    return std::nullopt;
                }
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                --pointer_;
                // Special URLs need a non-empty host; for others an empty buffer is passed to
                // parse_host. Stepping back lets the path start state read the delimiter.
                if ((special() && buffer_.empty()) || !take_host(State::path_start)) {
                    return std::nullopt;
                }
            } else {
                if (c == '[' || c == ']' || c == ':') {
                    // A colon gets here only inside brackets.
                    if (c != ':') {
                        // '[' sets the flag and ']' clears it.
                        inside_brackets_ = c == '[';
                    }
                    buffer_.push_back(static_cast<char>(c));
                } else {
                    buffer_.append(take_until(scan_to(host_stops)));
                }
            }
            break;

        case State::port:
            if (is_ascii_digit(c)) {
                buffer_.push_back(static_cast<char>(c));
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
                if (!buffer_.empty()) {
                    std::uint32_t port = 0;
                    for (const char digit : buffer_) {
                        // Rejecting as soon as the value passes 65535 keeps the sum within 32 bits
                        // however many digits follow. Leading zeros are accepted, so "00080" is
                        // 80.
                        port = port * 10 + static_cast<std::uint32_t>(digit - '0');
                        if (port > 65535) {
                            return std::nullopt;
                        }
                    }
                    if (detail::default_port(url_.scheme) == port) {
                        url_.port.reset();
                    } else {
                        url_.port = static_cast<std::uint16_t>(port);
                    }
                    buffer_.clear();
                }
                state_ = State::path_start;
                --pointer_;
            } else {
                // A non-digit in the port, as in "h:8a", makes the parse fail.
                return std::nullopt;
            }
            break;

        case State::file:
            set_scheme("file");
            // File URLs always have a host, empty unless one is given or taken from the base.
            url_.host = std::string();
            if (c == '/' || c == '\\') {
                state_ = State::file_slash;
            } else if (base_ != nullptr && base_->scheme == "file") {
                url_.host = base_->host;
                url_.path = base_->path;
                url_.query = base_->query;
                // The base's path is kept and shortened, unless the rest of the input starts with
                // a drive letter, which replaces the whole path.
                after_base_path(c, starts_with_windows_drive_letter(from_pointer()));
            } else {
                state_ = State::path;
                --pointer_;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state_ = State::file_host;
            } else {
                if (base_ != nullptr && base_->scheme == "file") {
                    url_.host = base_->host;
                    if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
                        is_normalized_windows_drive_letter(base_->path[0])) {
                        url_.path.push_back(base_->path[0]);
                    }
                }
                state_ = State::path;
                --pointer_;
            }
            break;

        case State::file_host:
            if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --pointer_;
                if (is_windows_drive_letter(buffer_)) {
                    // "file://C|/": the drive letter is the first path
                    // segment, and the buffer carries over to the path state.
                    state_ = State::path;
                } else if (buffer_.empty()) {
                    url_.host = std::string();
                    state_ = State::path_start;
                } else {
                    auto host = detail::parse_host(buffer_, false);
                    if (!host) {
                        return std::nullopt;
                    }
                    // "localhost" becomes the empty host.
                    if (*host == "localhost") {
                        host->clear();
                    }
                    url_.host = std::move(host);
                    buffer_.clear();
                    state_ = State::path_start;
                }
            } else {
                buffer_.push_back(static_cast<char>(c));
            }
            break;

        // Special URLs always continue to the path state, consuming one leading slash or
        // backslash. Other bytes are read again by the path state.
        case State::path_start:
            if (special()) {
                state_ = State::path;
                if (c != '/' && c != '\\') {
                    --pointer_;
                }
            } else if (c == '?') {
                start_query();
            } else if (c == '#') {
                start_fragment();
            } else if (c != eof) {
                state_ = State::path;
                if (c != '/') {
                    --pointer_;
                }
            }
            break;

        case State::path:
            if (c == eof || c == '/' || (special() && c == '\\') || c == '?' || c == '#') {
                const bool slash = c == '/' || (special() && c == '\\');
                // ".." drops a segment. When no slash follows, an empty segment is added, so
                // "/a/b/.." gives "/a/".
                if (is_double_dot(buffer_)) {
                    shorten_path(url_);
                    if (!slash) {
                        url_.path.emplace_back();
                    }
                } else if (is_single_dot(buffer_) && !slash) {
                    url_.path.emplace_back();
                } else if (!is_single_dot(buffer_)) {
                    if (url_.scheme == "file" && url_.path.empty() &&
                        is_windows_drive_letter(buffer_)) {
                        // The first segment of a file path that is a drive letter is normalised,
                        // so "C|" becomes "C:".
                        buffer_[1] = ':';
                    }
                    url_.path.push_back(std::move(buffer_));
                }
                // Clearing after the move leaves the buffer empty for the next segment.
                buffer_.clear();
                if (c == '?') {
                    start_query();
                } else if (c == '#') {
                    start_fragment();
                }
            } else {
                append_encoded(buffer_, take_until(scan_to(path_stops)), EncodeSet::path);
            }
            break;

        case State::opaque_path:
            if (c == '?') {
                start_query();
            } else if (c == '#') {
                start_fragment();
            } else if (c != eof) {
                append_encoded(url_.opaque_path, take_until(scan_to(opaque_path_stops)),
                               EncodeSet::c0_control);
            }
            break;

        case State::query:
            if (c == '#') {
                start_fragment();
            } else if (c != eof) {
                // Special schemes use their own query encode set.
                append_encoded(*url_.query, take_until(scan_to(query_stops)),
                               special() ? EncodeSet::special_query : EncodeSet::query);
            }
            break;

        case State::fragment:
            if (c != eof) {
                // Nothing ends a fragment, so the rest of the input is taken in one step.
                append_encoded(*url_.fragment, take_until(input_.size()), EncodeSet::fragment);
            }
            break;
        }
        // Stops only after the turn that handled the end of input.
        if (pointer_ >= size) {
            break;
        }
        ++pointer_;
    }
    return std::move(url_);
}

} // namespace

// `storage` lives until parse returns, and the parser, which may view it, is finished before then.
std::optional<Url> parse(std::string_view input, const Url* base) {
    std::string storage;
    return Parser(prepare_input(input, storage), base).run();
}

} // namespace lv::url
