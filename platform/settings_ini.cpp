// Settings text through inih, line by line from our own reader so that each value is known by
// the line it came from, and the rewrite that touches only the lines of the keys it writes.
#include "platform/settings_ini.h"

#include <ini.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace kiv::settings_ini {
namespace {

struct Cursor {
    const std::string& text;
    Parsed& out;
    bool forRewrite;
    size_t next = 0;     // the line the reader hands out next
    size_t current = 0;  // the line inih is parsing
};

// inih's fgets-like reader. A whole line with its break, or a blank one where inih would have
// to cut the line into pieces and read the rest as lines of their own.
char* ReadLine(char* buffer, int size, void* stream) {
    Cursor& c = *static_cast<Cursor*>(stream);
    if (c.next >= c.out.lines.size() || size < 3) return nullptr;
    c.current = c.next++;
    const Parsed::Line& l = c.out.lines[c.current];
    std::string_view line(c.text.data() + l.begin, l.end - l.begin);
    // inih's own rule: room for the line, '\r', '\n' and '\0'.
    const size_t length = !line.empty() && line.back() == '\r' ? line.size() - 1 : line.size();
    if (length + 3 > size_t(size) || line.find('\0') != std::string_view::npos) line = {};
    // inih reads an indented line as one more value of the key above it, so an indented
    // "renderer=1" under "adapters=0" would change adapters and a save would drop the line. Every
    // line is read by itself: the indent goes, as inih would strip it from any other line.
    line.remove_prefix(std::min(line.size(), line.find_first_not_of(" \t\f\v")));
    if (!line.empty()) std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\n';
    buffer[line.size() + 1] = '\0';
    return buffer;
}

int OnValue(void* user, const char* section, const char* name, const char* value) {
    Cursor& c = *static_cast<Cursor*>(user);
    std::string key = SlotKey(section, name);
    if (c.forRewrite) {
        c.out.keyLines[key].push_back(c.current);
        c.out.lastLineOfSection[section] = c.current;
    }
    c.out.values.insert_or_assign(std::move(key), value ? value : "");
    return 1;
}

}  // namespace

std::string SlotKey(std::string_view section, std::string_view key) {
    std::string k;
    k.reserve(section.size() + 1 + key.size());
    k.append(section).append(1, '\n').append(key);
    return k;
}

Parsed Parse(const std::string& text, bool forRewrite) {
    Parsed p;
    for (size_t begin = 0; begin < text.size();) {
        const size_t nl = text.find('\n', begin);
        const size_t end = nl == std::string::npos ? text.size() : nl;
        p.lines.push_back({begin, end});
        begin = end + 1;
    }
    Cursor c{text, p, forRewrite};
    // The result only names the first line that did not parse; every good line has been handed
    // to OnValue whatever it says.
    ini_parse_stream(ReadLine, &c, OnValue, &c);
    return p;
}

std::string Rewrite(const std::string& text, const Parsed& parsed, const std::vector<Assignment>& assignments) {
    // One value per key, the last one given, in the order the keys first come.
    std::vector<Assignment> unique;
    std::unordered_map<std::string, size_t> position;
    for (const Assignment& a : assignments) {
        const auto [it, fresh] = position.try_emplace(SlotKey(a.section, a.key), unique.size());
        if (fresh)
            unique.push_back(a);
        else
            unique[it->second].value = a.value;
    }

    const auto& lines = parsed.lines;
    auto lineText = [&](size_t i) {
        return std::string_view(text.data() + lines[i].begin, lines[i].end - lines[i].begin);
    };
    // A line of ours takes the line break of the line it replaces or follows.
    auto ending = [&](size_t i) { return !lineText(i).empty() && lineText(i).back() == '\r' ? "\r\n" : "\n"; };

    std::unordered_map<size_t, std::string> replaced;
    std::unordered_set<size_t> dropped;
    std::unordered_map<size_t, std::string> insertedAfter;
    std::vector<std::string> newSections;
    std::unordered_map<std::string, std::string> newSectionLines;
    for (const Assignment& a : unique) {
        const std::string assignment = a.key + '=' + a.value;
        if (auto found = parsed.keyLines.find(SlotKey(a.section, a.key)); found != parsed.keyLines.end()) {
            const std::vector<size_t>& at = found->second;
            replaced[at.front()] = assignment + ending(at.front());
            for (size_t k = 1; k < at.size(); ++k) dropped.insert(at[k]);
        } else if (auto last = parsed.lastLineOfSection.find(a.section); last != parsed.lastLineOfSection.end()) {
            insertedAfter[last->second] += assignment + ending(last->second);
        } else {
            auto [it, fresh] = newSectionLines.try_emplace(a.section);
            if (fresh) newSections.push_back(a.section);
            it->second += assignment + '\n';
        }
    }

    std::string out;
    out.reserve(text.size() + 256);
    // The file's last line may lack its break; anything written after it needs one.
    auto breakLine = [&] {
        if (!out.empty() && out.back() != '\n') out += '\n';
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        if (auto r = replaced.find(i); r != replaced.end()) {
            breakLine();
            out += r->second;
        } else if (!dropped.count(i)) {
            out.append(lineText(i));
            if (lines[i].end < text.size()) out += '\n';
        }
        if (auto ins = insertedAfter.find(i); ins != insertedAfter.end()) {
            breakLine();
            out += ins->second;
        }
    }
    for (const std::string& section : newSections) {
        breakLine();
        if (!out.empty()) out += '\n';
        out += '[' + section + "]\n" + newSectionLines[section];
    }
    return out;
}

}  // namespace kiv::settings_ini
