// The text of a settings file as inih reads it, and its rewrite by a save that changes the lines
// of the keys it writes and no other byte. Used by the settings store.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kiv::settings_ini {

// The map key of a value: section and key joined by a line break, which neither can hold.
std::string SlotKey(std::string_view section, std::string_view key);

struct Parsed {
    // Lines as [begin, end) offsets into the text, line break left out.
    struct Line {
        size_t begin, end;
    };
    std::vector<Line> lines;
    // The last value of each key (SlotKey), from every line that parses.
    std::unordered_map<std::string, std::string> values;
    // Kept only for a rewrite: the lines that gave each key a value, and the last such line of
    // each section.
    std::unordered_map<std::string, std::vector<size_t>> keyLines;
    std::unordered_map<std::string, size_t> lastLineOfSection;
};

// Every line inih can parse is read, whatever lines around it do not parse. A line too long for
// inih's line buffer (over INI_MAX_LINE - 3 = 197 bytes without its line break), or holding a NUL
// byte, is skipped whole as one line that does not parse. An indented line is a line of its own,
// never a continuation of the value above it.
Parsed Parse(const std::string& text, bool forRewrite);

struct Assignment {
    std::string section, key, value;
};

// The text with each assignment made: the first line that gives the key a value now reads
// key=value, later ones of that key are dropped; a key the file lacks goes after the last line
// of its section, or into a new section at the end. Every other line stays as it was. Values of
// one key assigned twice: the last one wins.
std::string Rewrite(const std::string& text, const Parsed& parsed, const std::vector<Assignment>& assignments);

}  // namespace kiv::settings_ini
