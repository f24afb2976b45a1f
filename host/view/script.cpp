/*
 * script.cpp -- parsing lines of input scripts into steps.
 *
 * Typed text is UTF-8 (a byte that does not start a valid sequence stands
 * for itself) and becomes the characters of code page 850 that the
 * desktop's text uses; characters without a place there are refused.
 */
#include "view/script.h"

#include "view/cp850.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>

namespace view {

namespace {

/* The words of a line, separated by blanks. */
std::vector<std::string_view> words(std::string_view s)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            i++;
        size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t')
            i++;
        if (i > start)
            out.push_back(s.substr(start, i - start));
    }
    return out;
}

/* The text after the first word, without the blanks around it. */
std::string_view rest(std::string_view s)
{
    size_t i = s.find_first_not_of(" \t");
    i = s.find_first_of(" \t", i);
    if (i == std::string_view::npos)
        return {};
    s.remove_prefix(i);
    s.remove_prefix(std::min(s.size(), s.find_first_not_of(" \t")));
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

/* A whole word as a decimal number. */
bool number(std::string_view w, LONG &out)
{
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

/* A word in lower case, for names compared without case. */
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

/* The next code point of UTF-8 text at i. */
uint32_t nextCodePoint(std::string_view s, size_t &i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (c >= 0xF8)
        extra = 0;
    uint32_t cp = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    if (extra == 0 || i + size_t(extra) >= s.size()) {
        i++;
        return c;
    }
    for (int k = 1; k <= extra; k++) {
        unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((d & 0xC0) != 0x80) {
            i++;
            return c;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

/* A key going down or up. */
void keyStep(std::vector<Step> &out, USHORT vk, USHORT ch, bool up)
{
    Step s;
    s.kind = Step::Kind::Key;
    s.key.vk = vk;
    s.key.ch = ch;
    s.key.up = up;
    out.push_back(s);
}

/* Press and release of the key a character is typed with. */
void stroke(std::vector<Step> &out, USHORT vk, USHORT ch)
{
    keyStep(out, vk, ch, false);
    keyStep(out, vk, ch, true);
}

/* Walks a text of a script line: each(c, escaped) gets every character in
 * code page 850, and the escapes \n, \t and \\ as '\n', '\t' and '\\' with
 * escaped set. False (with a message) for another escape or a character the
 * code page lacks. */
template <typename Each>
bool walkText(std::string_view text, Each each, std::string &error)
{
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            char e = text[i + 1];
            i += 2;
            if (e != 'n' && e != 't' && e != '\\') {
                error = std::string("unknown escape \\") + e;
                return false;
            }
            each(static_cast<unsigned char>(e == 'n' ? '\n' : e == 't' ? '\t' : '\\'), true);
            continue;
        }
        uint32_t cp = nextCodePoint(text, i);
        unsigned char b = toCp850(cp);
        if (!b) {
            error = "character U+" + std::to_string(cp) + " has no place in code page 850";
            return false;
        }
        each(b, false);
    }
    return true;
}

/* The strokes that type a text, escapes included. */
bool typeText(std::string_view text, std::vector<Step> &out, std::string &error)
{
    return walkText(text, [&](unsigned char c, bool escaped) {
        if (escaped && c == '\n')
            stroke(out, VK_NEWLINE, '\r');
        else if (escaped && c == '\t')
            stroke(out, VK_TAB, '\t');
        else
            stroke(out, c == ' ' && !escaped ? VK_SPACE : 0, c);
    }, error);
}

/* A text as another program puts it on the clipboard: code page 850 with
 * CR LF line ends. */
bool clipboardText(std::string_view text, std::string &out, std::string &error)
{
    return walkText(text, [&](unsigned char c, bool escaped) {
        if (escaped && c == '\n')
            out += "\r\n";
        else
            out += char(c);
    }, error);
}

/* Everything after the line's first word and one blank, blanks included. */
std::string_view textAfter(std::string_view line, std::string_view word)
{
    size_t at = line.find_first_not_of(" \t");
    std::string_view text = line.substr(at + word.size());
    if (!text.empty())
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

struct KeyName {
    USHORT vk, ch;
};

/* The key of a name such as "enter" or "f5". */
bool keyByName(const std::string &name, KeyName &k)
{
    static const std::map<std::string, KeyName> names = {
        {"enter", {VK_NEWLINE, '\r'}}, {"return", {VK_NEWLINE, '\r'}}, {"newline", {VK_NEWLINE, '\r'}},
        {"tab", {VK_TAB, '\t'}}, {"esc", {VK_ESC, 0x1B}}, {"escape", {VK_ESC, 0x1B}},
        {"backspace", {VK_BACKSPACE, 8}}, {"space", {VK_SPACE, ' '}}, {"delete", {VK_DELETE, 0}},
        {"del", {VK_DELETE, 0}}, {"insert", {VK_INSERT, 0}}, {"ins", {VK_INSERT, 0}},
        {"home", {VK_HOME, 0}}, {"end", {VK_END, 0}}, {"pageup", {VK_PAGEUP, 0}}, {"pgup", {VK_PAGEUP, 0}},
        {"pagedown", {VK_PAGEDOWN, 0}}, {"pgdn", {VK_PAGEDOWN, 0}}, {"left", {VK_LEFT, 0}},
        {"right", {VK_RIGHT, 0}}, {"up", {VK_UP, 0}}, {"down", {VK_DOWN, 0}}, {"break", {VK_BREAK, 0}},
        {"pause", {VK_PAUSE, 0}}, {"capslock", {VK_CAPSLOCK, 0}}, {"numlock", {VK_NUMLOCK, 0}},
        {"scrolllock", {VK_SCRLLOCK, 0}}, {"printscreen", {VK_PRINTSCRN, 0}}, {"shift", {VK_SHIFT, 0}},
        {"ctrl", {VK_CTRL, 0}}, {"alt", {VK_ALT, 0}}, {"altgraf", {VK_ALTGRAF, 0}}, {"clear", {VK_CLEAR, 0}},
    };
    if (auto it = names.find(name); it != names.end()) {
        k = it->second;
        return true;
    }
    LONG n;
    if (name.size() >= 2 && name[0] == 'f' && number(std::string_view(name).substr(1), n) && n >= 1 && n <= 24) {
        k = {USHORT(VK_F1 + n - 1), 0};
        return true;
    }
    return false;
}

/* The strokes of "mod+mod+key" pressed count times, the modifiers held around them. */
bool keySpec(std::string_view spec, LONG count, std::vector<Step> &out, std::string &error)
{
    std::vector<USHORT> mods;
    size_t start = 0;
    for (;;) {
        size_t plus = spec.find('+', start);
        /* A "+" that is the key itself ("ctrl++") ends the modifiers. */
        if (plus == std::string_view::npos || plus + 1 == spec.size())
            break;
        std::string m = lower(spec.substr(start, plus - start));
        if (m == "shift")
            mods.push_back(VK_SHIFT);
        else if (m == "ctrl" || m == "control")
            mods.push_back(VK_CTRL);
        else if (m == "alt")
            mods.push_back(VK_ALT);
        else {
            error = "unknown modifier \"" + m + "\"";
            return false;
        }
        start = plus + 1;
    }
    std::string_view name = spec.substr(start);
    KeyName k{};
    if (!keyByName(lower(name), k)) {
        size_t i = 0;
        uint32_t cp = name.empty() ? 0 : nextCodePoint(name, i);
        unsigned char b = name.empty() || i != name.size() ? 0 : toCp850(cp);
        if (!b) {
            error = "unknown key \"" + std::string(name) + "\"";
            return false;
        }
        k = {0, b};
    }
    for (USHORT m : mods)
        keyStep(out, m, 0, false);
    for (LONG i = 0; i < count; i++)
        stroke(out, k.vk, k.ch);
    for (auto it = mods.rbegin(); it != mods.rend(); ++it)
        keyStep(out, *it, 0, true);
    return true;
}

/* A pointer move. */
void move(std::vector<Step> &out, LONG x, LONG y)
{
    Step s;
    s.kind = Step::Kind::Move;
    s.at = {x, y};
    out.push_back(s);
}

/* A mouse button going down or up; gestureMs as in Step. */
void button(std::vector<Step> &out, int b, bool down, int64_t gestureMs = -1)
{
    Step s;
    s.kind = Step::Kind::Button;
    s.button = b;
    s.down = down;
    s.gestureMs = gestureMs;
    out.push_back(s);
}

/* Reads numbers from args into v; false unless all are numbers. */
bool numbers(const std::vector<std::string_view> &args, std::vector<LONG> &v)
{
    for (size_t i = 1; i < args.size(); i++) {
        LONG n;
        if (!number(args[i], n))
            return false;
        v.push_back(n);
    }
    return true;
}

/* Whether a number names a mouse button. */
bool validButton(LONG b)
{
    return b >= 1 && b <= 3;
}

} // namespace

bool parseLine(std::string_view line, std::vector<Step> &out, std::string &error)
{
    std::vector<std::string_view> w = words(line);
    if (w.empty() || w[0][0] == '#')
        return true;
    std::string action = lower(w[0]);
    std::vector<Step> steps;
    std::vector<LONG> v;
    bool numeric = numbers(w, v);
    size_t n = v.size();
    if (action == "move") {
        if (!numeric || n != 2)
            return error = "usage: move X Y", false;
        move(steps, v[0], v[1]);
    } else if (action == "press" || action == "release") {
        if (!numeric || n > 1 || (n == 1 && !validButton(v[0])))
            return error = "usage: " + action + " [BUTTON]", false;
        button(steps, n ? int(v[0]) : 1, action == "press");
    } else if (action == "click" || action == "double-click") {
        if (!numeric || n == 1 || n > 3 || (n == 3 && !validButton(v[2])))
            return error = "usage: " + action + " [X Y] [BUTTON]", false;
        if (n >= 2)
            move(steps, v[0], v[1]);
        int b = n == 3 ? int(v[2]) : 1;
        if (action == "click") {
            button(steps, b, true);
            button(steps, b, false);
        } else {
            /* Stamped 0 to 3 ms apart: a double click even when the
             * application takes its time over the first click. */
            for (int64_t ms = 0; ms < 4; ms++)
                button(steps, b, ms % 2 == 0, ms);
        }
    } else if (action == "drag") {
        if (!numeric || n < 4 || n > 5 || (n == 5 && !validButton(v[4])))
            return error = "usage: drag X1 Y1 X2 Y2 [BUTTON]", false;
        int b = n == 5 ? int(v[4]) : 1;
        move(steps, v[0], v[1]);
        button(steps, b, true);
        LONG dx = v[2] - v[0], dy = v[3] - v[1];
        LONG parts = std::clamp<LONG>(std::max(std::abs(dx), std::abs(dy)) / 8, 1, 16);
        for (LONG i = 1; i <= parts; i++)
            move(steps, v[0] + dx * i / parts, v[1] + dy * i / parts);
        button(steps, b, false);
    } else if (action == "type") {
        if (!typeText(textAfter(line, w[0]), steps, error))
            return false;
    } else if (action == "clipboard") {
        Step s;
        s.kind = Step::Kind::Clipboard;
        if (!clipboardText(textAfter(line, w[0]), s.text, error))
            return false;
        steps.push_back(s);
    } else if (action == "key") {
        LONG count = 1;
        if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && (!number(w[2], count) || count < 1 || count > 1000)))
            return error = "usage: key SPEC [COUNT]", false;
        if (!keySpec(w[1], count, steps, error))
            return false;
    } else if (action == "wait") {
        if (!numeric || n != 1 || v[0] < 0)
            return error = "usage: wait MILLISECONDS", false;
        Step s;
        s.kind = Step::Kind::Wait;
        s.ms = v[0];
        steps.push_back(s);
    } else if (action == "snapshot" || action == "answer") {
        std::string_view arg = rest(line);
        if (arg.empty())
            return error = "usage: " + action + (action == "answer" ? " TEXT" : " FILE"), false;
        Step s;
        s.kind = action == "answer" ? Step::Kind::Answer : Step::Kind::Snapshot;
        s.text = std::string(arg);
        steps.push_back(s);
    } else {
        error = "unknown action \"" + std::string(w[0]) + "\"";
        return false;
    }
    out.insert(out.end(), steps.begin(), steps.end());
    return true;
}

} // namespace view
