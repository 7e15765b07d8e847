/*
 * Converts between replay script text and ReplayAction values. parseReplayScript() cuts the text
 * into lines, tokenize() cuts a line into words, and a LineParser made for that line turns the
 * words into actions or an error. Parsing carries on after a bad line, so all of them can be
 * reported together. formatReplayAction() goes the other way and must write words that the parser
 * reads; a change to the syntax has to be made on both sides.
 */
#include "engine/input/replay/replay_script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace engine {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; double quotes group a name with spaces. A '#' at
// the start of a word begins a comment. Returns false on an unclosed quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // A carriage return counts as a blank, so files with Windows line ends read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word begins, so "a#b" is one ordinary word.
        if (c == '#') break;
        Token t;
        if (c == '"') {
            // There is no escape character: the next double quote ends the word, and a quoted text
            // cannot contain one. Two quotes side by side give an empty word, which the actions
            // that need a name must refuse themselves.
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "a quote is not closed";
                return false;
            }
            t.text = std::string(line.substr(i + 1, close - i - 1));
            t.quoted = true;
            i = close + 1;
        } else {
            const size_t end = line.find_first_of(" \t\r", i);
            t.text = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end == std::string_view::npos ? line.size() : end;
        }
        out.push_back(std::move(t));
    }
    return true;
}

// Changes ASCII letters only, so the words of the script do not depend on the locale and other
// bytes pass through as they are.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<double> number(std::string_view s) {
    double v = 0;
    if (s.empty()) return std::nullopt;
    // std::from_chars does not take a leading plus sign, so it is removed first.
    if (s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole word must be used up, which rejects "1.5x". from_chars also reads "inf" and "nan";
    // the finite test turns those away, so the range checks of the callers can rely on ordinary
    // numbers.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> integer(std::string_view s) {
    int v = 0;
    if (s.empty()) return std::nullopt;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Stopping early counts as failure, so "1.0" is no integer, and a value too big for an int is
    // reported through ec.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Handles the words of one line. Each method builds its actions completely and adds them last, so
// a line yields either its actions or one error, never a part of both. The calls written as
// "return fail(...)" end a void method right after recording the error. There must be at least one
// word, because parse() reads the first without a check.
class LineParser {
public:
    LineParser(std::vector<Token> tokens, int line, ReplayScript& script)
        : t_(std::move(tokens)), line_(line), script_(script) {}

    void parse() {
        const std::string verb = lower(t_[0].text);
        if (verb == "wait") wait();
        else if (verb == "click") click();
        else if (verb == "check") check();
        else if (verb == "press") key(ReplayOp::KeyPress, "press");
        else if (verb == "hold") hold();
        else if (verb == "release") key(ReplayOp::KeyRelease, "release");
        else if (verb == "mouse") mouse();
        else if (verb == "touch") touch();
        else if (verb == "pad") pad();
        else if (verb == "quit") quit();
        else fail("unknown action '" + t_[0].text + "' (expected wait, click, check, press, hold, release, mouse, touch, pad or quit)");
    }

private:
    ReplayAction make(ReplayOp op) {
        ReplayAction a;
        a.op = op;
        // Every action carries its line number, so a failure during play can point back into the
        // script.
        a.line = line_;
        return a;
    }
    void add(const ReplayAction& a) { script_.actions.push_back(a); }
    void fail(std::string message) { script_.errors.push_back({line_, std::move(message)}); }
    // Has to pass before a method reads words by index, since t_ itself is not checked for bounds.
    // The usage text is copied into the message, so callers may hand in a temporary string.
    bool count(size_t min, size_t max, const char* usage) {
        if (t_.size() < min || t_.size() > max) {
            fail(std::string(t_.size() < min ? "too few" : "too many") + " words; expected: " + usage);
            return false;
        }
        return true;
    }

    // A duration from tokens [i, end): "30 frames", "30f", "1.5 s", "1.5s", "2 seconds".
    bool duration(size_t i, ReplayAction& out) {
        std::string amount, unit;
        if (t_.size() == i + 2) {
            amount = t_[i].text;
            unit = lower(t_[i + 1].text);
        } else if (t_.size() == i + 1) {
            const std::string& w = t_[i].text;
            // Walks back over the letters at the end: "30f" splits at 2 into "30" and "f". In
            // "1.5e3s" it stops at the 3, so the exponent stays with the number. No letters at the
            // end, or nothing but letters, is an error.
            size_t split = w.size();
            while (split > 0 && std::isalpha(static_cast<unsigned char>(w[split - 1]))) --split;
            if (split == w.size() || split == 0) {
                fail("a duration needs a number and a unit: '30 frames' or '1.5s', not '" + w + "'");
                return false;
            }
            amount = w.substr(0, split);
            unit = lower(w.substr(split));
        } else {
            fail("expected a duration such as '30 frames' or '1.5s'");
            return false;
        }
        const auto v = number(amount);
        if (!v || *v < 0) {
            fail("'" + amount + "' is not a duration (a number of frames or seconds, not negative)");
            return false;
        }
        if (unit == "f" || unit == "frame" || unit == "frames") {
            // "1e3 frames" is a valid 1000, while "2.5 frames" is refused. The upper bound also
            // keeps the cast to an integer within range.
            if (std::floor(*v) != *v || *v > 1e9) {
                fail("frames are counted in whole numbers: '" + amount + "'");
                return false;
            }
            out.op = ReplayOp::WaitFrames;
            out.frames = static_cast<std::uint64_t>(*v);
            return true;
        }
        if (unit == "s" || unit == "sec" || unit == "secs" || unit == "second" || unit == "seconds") {
            if (*v > 1e7) {
                fail("'" + amount + "' seconds is too long");
                return false;
            }
            out.op = ReplayOp::WaitSeconds;
            out.seconds = *v;
            return true;
        }
        fail("unknown unit '" + unit + "' (use frames or s)");
        return false;
    }

    void wait() {
        // Only the lower bound is checked here; duration() refuses a line with too many words.
        if (t_.size() < 2) return fail("expected: wait N frames | wait S s");
        ReplayAction a = make(ReplayOp::WaitFrames);
        if (duration(1, a)) add(a);
    }

    void click() {
        if (!count(2, 2, "click NAME (quote a name with spaces)")) return;
        // Reached by a pair of empty quotes, which counts as a word but names nothing.
        if (t_[1].text.empty()) return fail("click needs an object name");
        ReplayAction a = make(ReplayOp::Click);
        a.target = t_[1].text;
        add(a);
    }

    void check() {
        static const char* usage = "check NAME text TEXT | check NAME shown|hidden|usable|unusable";
        // The third word decides how many are needed, so its presence is checked first and the
        // exact count afterwards: four for a text, three for the other checks.
        if (t_.size() < 3) return fail(std::string("too few words; expected: ") + usage);
        if (t_[1].text.empty()) return fail("check needs an object name");
        ReplayAction a = make(ReplayOp::Check);
        a.target = t_[1].text;
        const std::string what = lower(t_[2].text);
        if (what == "text") {
            if (!count(4, 4, "check NAME text TEXT (quote a text with spaces)")) return;
            a.check = ReplayCheck::Text;
            // Kept exactly as written, case included, because the player compares it for equality.
            // It may be empty.
            a.text = t_[3].text;
            return add(a);
        }
        if (!count(3, 3, usage)) return;
        if (what == "shown") a.check = ReplayCheck::Shown;
        else if (what == "hidden") a.check = ReplayCheck::Hidden;
        else if (what == "usable") a.check = ReplayCheck::Usable;
        else if (what == "unusable") a.check = ReplayCheck::Unusable;
        else return fail("unknown check '" + t_[2].text + "' (text, shown, hidden, usable, unusable)");
        add(a);
    }

    bool keyAt(size_t i, ReplayAction& a) {
        const auto k = keyFromName(t_[i].text);
        if (!k) {
            fail("unknown key '" + t_[i].text + "' (key names are like A, Space, Escape, Return, Left, LeftShift, F1)");
            return false;
        }
        a.key = *k;
        return true;
    }

    void key(ReplayOp op, const char* verb) {
        // The joined usage string is a temporary that lives until count() has returned, which is
        // long enough.
        if (!count(2, 2, (std::string(verb) + " KEY").c_str())) return;
        ReplayAction a = make(op);
        if (keyAt(1, a)) add(a);
    }

    // With a duration, one line becomes three actions: "hold W 2s" adds a hold, a wait of 2
    // seconds and a release, all with the same line number. Later lines therefore run after the
    // key is up. Without a duration the key stays down until a release.
    void hold() {
        if (t_.size() < 2 || t_.size() > 4) return fail("expected: hold KEY [DURATION]");
        ReplayAction a = make(ReplayOp::KeyHold);
        if (!keyAt(1, a)) return;
        if (t_.size() == 2) return add(a);
        ReplayAction w = make(ReplayOp::WaitFrames);
        // Checked before anything is added, or a bad duration would leave a hold in the script
        // with no release.
        if (!duration(2, w)) return;
        ReplayAction r = a;
        r.op = ReplayOp::KeyRelease;
        add(a);
        add(w);
        add(r);
    }

    // Reads words i and i + 1; the caller must have made sure that both exist.
    bool point(size_t i, glm::vec2& out) {
        const auto x = number(t_[i].text);
        const auto y = number(t_[i + 1].text);
        if (!x || !y) {
            fail("'" + t_[i].text + " " + t_[i + 1].text + "' is not a pair of numbers");
            return false;
        }
        out = glm::vec2(static_cast<float>(*x), static_cast<float>(*y));
        return true;
    }

    void mouse() {
        if (t_.size() < 2) return fail("expected: mouse move|down|up|click|wheel|look ...");
        const std::string what = lower(t_[1].text);
        if (what == "move" || what == "wheel" || what == "look") {
            if (!count(4, 4, ("mouse " + what + (what == "move" ? " X Y" : " DX DY")).c_str())) return;
            ReplayAction a = make(what == "move" ? ReplayOp::MouseMove
                                  : what == "wheel" ? ReplayOp::MouseWheel
                                                    : ReplayOp::MouseLook);
            // Moves fill the position, wheel and look fill the delta. The conditional yields a
            // reference to the chosen field, so point() writes straight into the action.
            if (!point(2, what == "move" ? a.position : a.delta)) return;
            return add(a);
        }
        if (what == "down" || what == "up" || what == "click") {
            if (!count(4, 5, ("mouse " + what + " X Y [left|right|middle|x1|x2]").c_str())) return;
            ReplayAction a = make(what == "down" ? ReplayOp::MouseDown
                                  : what == "up" ? ReplayOp::MouseUp
                                                 : ReplayOp::MouseClick);
            if (!point(2, a.position)) return;
            // With four words the action keeps its default button.
            if (t_.size() == 5) {
                const auto b = mouseButtonFromName(t_[4].text);
                if (!b) return fail("unknown mouse button '" + t_[4].text + "' (left, right, middle, x1, x2)");
                a.button = *b;
            }
            return add(a);
        }
        fail("unknown mouse action '" + t_[1].text + "' (move, down, up, click, wheel, look)");
    }

    void touch() {
        if (!count(5, 5, "touch down|move|up FINGER X Y")) return;
        const std::string what = lower(t_[1].text);
        // Starts as TouchDown, so the tests below need to change it only for "move" and "up"; a
        // word that is none of the three is refused.
        ReplayAction a = make(ReplayOp::TouchDown);
        if (what == "move") a.op = ReplayOp::TouchMove;
        else if (what == "up") a.op = ReplayOp::TouchUp;
        else if (what != "down") return fail("unknown touch action '" + t_[1].text + "' (down, move, up)");
        const auto finger = integer(t_[2].text);
        // Zero is a valid finger, so only negative numbers are refused.
        if (!finger || *finger < 0) return fail("'" + t_[2].text + "' is not a finger number (0, 1, 2 ...)");
        a.finger = *finger;
        if (point(3, a.position)) add(a);
    }

    void pad() {
        if (t_.size() < 2) return fail("expected: pad connect|disconnect|press|hold|release|axis ...");
        const std::string what = lower(t_[1].text);
        if (what == "connect" || what == "disconnect") {
            if (!count(2, 2, ("pad " + what).c_str())) return;
            return add(make(what == "connect" ? ReplayOp::PadConnect : ReplayOp::PadDisconnect));
        }
        if (what == "press" || what == "hold" || what == "release") {
            if (!count(3, 3, ("pad " + what + " BUTTON").c_str())) return;
            const auto b = gamepadButtonFromName(t_[2].text);
            if (!b) return fail("unknown gamepad button '" + t_[2].text + "' (a, b, x, y, start, back, leftshoulder, dpup ...)");
            ReplayAction a = make(what == "press" ? ReplayOp::PadPress
                                  : what == "hold" ? ReplayOp::PadHold
                                                   : ReplayOp::PadRelease);
            // control holds a button here and an axis in the axis case below; the operation tells
            // the player and the formatter which enum to cast it back to.
            a.control = static_cast<int>(*b);
            return add(a);
        }
        if (what == "axis") {
            if (!count(4, 4, "pad axis AXIS VALUE")) return;
            const auto ax = gamepadAxisFromName(t_[2].text);
            if (!ax) return fail("unknown gamepad axis '" + t_[2].text + "' (leftx, lefty, rightx, righty, lefttrigger, righttrigger)");
            const auto v = number(t_[3].text);
            // The limits themselves are allowed, so a stick pushed fully to one side can be
            // written as -1 or 1.
            if (!v || *v < -1 || *v > 1) return fail("an axis value is a number from -1 to 1, not '" + t_[3].text + "'");
            ReplayAction a = make(ReplayOp::PadAxis);
            a.control = static_cast<int>(*ax);
            a.value = static_cast<float>(*v);
            return add(a);
        }
        fail("unknown pad action '" + t_[1].text + "' (connect, disconnect, press, hold, release, axis)");
    }

    void quit() {
        if (!count(1, 2, "quit [EXIT CODE]")) return;
        ReplayAction a = make(ReplayOp::Quit);
        if (t_.size() == 2) {
            const auto code = integer(t_[1].text);
            // A process exit status on POSIX systems keeps just 8 bits, so a larger code would not
            // arrive unchanged.
            if (!code || *code < 0 || *code > 255) return fail("an exit code is a whole number from 0 to 255");
            a.exitCode = *code;
        }
        add(a);
    }

    std::vector<Token> t_;
    int line_;
    ReplayScript& script_;
};

// std::to_chars gives the shortest digits that identify the float: 0.1f becomes "0.1", where
// widening it to double first would give 0.10000000149011612. The output has no terminating zero,
// so the length comes from r.ptr.
std::string num(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Separate from num() so that seconds keep their double precision.
std::string numd(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string quoted(const std::string& name) {
    // Quotes only when needed: blanks split words, and a word starting with '#' would start a comment.
    const bool plain = !name.empty() && name.find_first_of(" \t\r") == std::string::npos && name.front() != '#' &&
                       name.front() != '"';
    // An empty name is also quoted, since without the quotes there would be no word at all.
    return plain ? name : "\"" + name + "\"";
}

} // namespace

ReplayScript parseReplayScript(std::string_view text) {
    ReplayScript script;
    int lineNo = 0;
    size_t start = 0;
    // Equality is allowed so that an empty last line is still visited; substr() accepts a start
    // equal to the size and returns an empty view.
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // Counted for blank and comment lines too, so the numbers in messages match those in a
        // text editor.
        ++lineNo;
        std::vector<Token> tokens;
        std::string error;
        if (!tokenize(line, tokens, error)) script.errors.push_back({lineNo, error});
        else if (!tokens.empty()) LineParser(std::move(tokens), lineNo, script).parse();
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return script;
}

// Writes one action as one line without a line end. A timed hold was split into three actions when
// it was read, so it comes back as three lines.
std::string formatReplayAction(const ReplayAction& a) {
    const auto xy = [](glm::vec2 p) { return num(p.x) + " " + num(p.y); };
    // Left is dropped from the line because the parser takes the button word as optional; any
    // other button follows with its own space in front.
    const std::string button = a.button == MouseButton::Left ? "" : std::string(" ") + mouseButtonName(a.button);
    switch (a.op) {
    case ReplayOp::WaitFrames: return "wait " + std::to_string(a.frames) + (a.frames == 1 ? " frame" : " frames");
    // The unit is joined to the number, as in "wait 1.5s", and duration() splits it off again.
    case ReplayOp::WaitSeconds: return "wait " + numd(a.seconds) + "s";
    case ReplayOp::Click: return "click " + quoted(a.target);
    case ReplayOp::Check: {
        const std::string head = "check " + quoted(a.target) + " ";
        switch (a.check) {
        // The text is quoted even when it has no blanks, so an empty one still counts as the
        // fourth word the parser wants.
        case ReplayCheck::Text: return head + "text \"" + a.text + "\"";
        case ReplayCheck::Shown: return head + "shown";
        case ReplayCheck::Hidden: return head + "hidden";
        case ReplayCheck::Usable: return head + "usable";
        case ReplayCheck::Unusable: return head + "unusable";
        }
        return head;
    }
    case ReplayOp::KeyPress: return "press " + keyName(a.key);
    case ReplayOp::KeyHold: return "hold " + keyName(a.key);
    case ReplayOp::KeyRelease: return "release " + keyName(a.key);
    case ReplayOp::MouseMove: return "mouse move " + xy(a.position);
    case ReplayOp::MouseDown: return "mouse down " + xy(a.position) + button;
    case ReplayOp::MouseUp: return "mouse up " + xy(a.position) + button;
    case ReplayOp::MouseClick: return "mouse click " + xy(a.position) + button;
    case ReplayOp::MouseWheel: return "mouse wheel " + xy(a.delta);
    case ReplayOp::MouseLook: return "mouse look " + xy(a.delta);
    case ReplayOp::TouchDown: return "touch down " + std::to_string(a.finger) + " " + xy(a.position);
    case ReplayOp::TouchMove: return "touch move " + std::to_string(a.finger) + " " + xy(a.position);
    case ReplayOp::TouchUp: return "touch up " + std::to_string(a.finger) + " " + xy(a.position);
    case ReplayOp::PadConnect: return "pad connect";
    case ReplayOp::PadDisconnect: return "pad disconnect";
    case ReplayOp::PadPress: return "pad press " + gamepadButtonName(static_cast<GamepadButton>(a.control));
    case ReplayOp::PadHold: return "pad hold " + gamepadButtonName(static_cast<GamepadButton>(a.control));
    case ReplayOp::PadRelease: return "pad release " + gamepadButtonName(static_cast<GamepadButton>(a.control));
    case ReplayOp::PadAxis:
        return "pad axis " + gamepadAxisName(static_cast<GamepadAxis>(a.control)) + " " + num(a.value);
    case ReplayOp::Quit: return a.exitCode ? "quit " + std::to_string(a.exitCode) : "quit";
    }
    // Reached only by an operation outside the cases above. The line starts with '#', so the
    // parser would pass over it as a comment.
    return "# ?";
}

// Used for errors found while reading and for failures during play, so both have the same shape,
// such as "demo.txt:12: unknown unit 'm' (use frames or s)".
std::string formatReplayError(std::string_view source, const ReplayError& error) {
    return std::string(source) + ":" + std::to_string(error.line) + ": " + error.message;
}

} // namespace engine
