/*
 * Builds, searches, writes and parses JSON values. A Json is a tagged value: kind says which of
 * its fields counts, and arrays and objects own their children in vectors. WriteJson walks that
 * tree recursively with growing indentation. ParseJson runs a recursive-descent Parser whose
 * position, at, moves through the text as its methods consume it, and which builds the tree with
 * the same factories, Add and Push.
 */
#include "json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

Json Json::Num(double v)
{
    Json j;
    j.kind = Number;
    j.number = v;
    return j;
}

Json Json::Str(const std::string& v)
{
    Json j;
    j.kind = String;
    j.text = v;
    return j;
}

Json Json::Flag(bool v)
{
    Json j;
    j.kind = Bool;
    j.boolean = v;
    return j;
}

Json Json::Arr()
{
    Json j;
    j.kind = Array;
    return j;
}

Json Json::Obj()
{
    Json j;
    j.kind = Object;
    return j;
}

// Appends without looking for the key, so a repeated key gives two members and Get finds the
// first. The returned reference holds only until the next Add to this object, which may reallocate
// members.
Json& Json::Add(const std::string& key, Json value)
{
    members.emplace_back(key, std::move(value));
    return members.back().second;
}

// As with Add, the next Push may invalidate the reference.
Json& Json::Push(Json value)
{
    items.push_back(std::move(value));
    return items.back();
}

const Json* Json::Get(const std::string& key) const
{
    for (const auto& m : members) {
        if (m.first == key) {
            return &m.second;
        }
    }
    return nullptr;
}

double Json::NumberAt(const std::string& key, double otherwise) const
{
    const Json* v = Get(key);
    // A member of another kind counts as absent, so the null that WriteJson puts for a non-finite
    // number reads back as otherwise.
    return v != nullptr && v->kind == Number ? v->number : otherwise;
}

std::string Json::TextAt(const std::string& key) const
{
    const Json* v = Get(key);
    return v != nullptr && v->kind == String ? v->text : std::string();
}

namespace {

void WriteString(const std::string& s, std::ostream& out)
{
    out << '"';
    // Unsigned, because as negative chars the bytes from 0x80 up would pass the test for control
    // characters; this way UTF-8 text goes out unchanged.
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            out << '\\' << ch;
        } else if (ch < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", ch);
            out << esc;
        } else {
            out << ch;
        }
    }
    out << '"';
}

// Arrays of numbers stay on one line; everything else nests.
bool Flat(const Json& v)
{
    // Strings, flags and nulls do not nest either, and an empty array is flat, so it prints as [].
    for (const Json& item : v.items) {
        if (item.kind == Json::Array || item.kind == Json::Object) {
            return false;
        }
    }
    return true;
}

struct Parser {
    const std::string& s;
    size_t at = 0;

    void Space()
    {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) {
            ++at;
        }
    }

    // Leaves at alone on a mismatch, which lets Value try one word after another.
    bool Literal(const char* word)
    {
        const std::string w(word);
        if (s.compare(at, w.size(), w) != 0) {
            return false;
        }
        at += w.size();
        return true;
    }

    // Appends to out without clearing it, so callers pass an empty string.
    bool Text(std::string* out)
    {
        if (at >= s.size() || s[at] != '"') {
            return false;
        }
        ++at;
        while (at < s.size() && s[at] != '"') {
            char ch = s[at++];
            if (ch == '\\') {
                if (at >= s.size()) {
                    return false;
                }
                // Taking the escaped character here keeps an escaped quote from ending the loop; a
                // quote, backslash or slash then stands for itself.
                ch = s[at++];
                if (ch == 'n') {
                    ch = '\n';
                } else if (ch == 't') {
                    ch = '\t';
                } else if (ch == 'u') {
                    if (at + 4 > s.size()) {
                        return false;
                    }
                    ch = static_cast<char>(std::strtol(s.substr(at, 4).c_str(), nullptr, 16));
                    at += 4;
                }
            }
            out->push_back(ch);
        }
        // The loop also ends when the text runs out; only a closing quote is success.
        if (at >= s.size()) {
            return false;
        }
        ++at;
        return true;
    }

    // Skips leading space and stops just past the value, leaving any trailing space to the caller.
    // On failure *v may hold a partly built value.
    bool Value(Json* v)
    {
        Space();
        if (at >= s.size()) {
            return false;
        }
        const char ch = s[at];
        if (ch == '{') {
            *v = Json::Obj();
            ++at;
            Space();
            if (at < s.size() && s[at] == '}') {
                ++at;
                return true;
            }
            for (;;) {
                Space();
                std::string key;
                if (!Text(&key)) {
                    return false;
                }
                Space();
                if (at >= s.size() || s[at++] != ':') {
                    return false;
                }
                Json member;
                if (!Value(&member)) {
                    return false;
                }
                v->Add(key, std::move(member));
                Space();
                // After a comma the loop demands another key, so a trailing comma before the brace
                // is malformed.
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == '}') {
                    ++at;
                    return true;
                }
                return false;
            }
        }
        if (ch == '[') {
            *v = Json::Arr();
            ++at;
            Space();
            if (at < s.size() && s[at] == ']') {
                ++at;
                return true;
            }
            for (;;) {
                Json item;
                if (!Value(&item)) {
                    return false;
                }
                v->Push(std::move(item));
                Space();
                if (at < s.size() && s[at] == ',') {
                    ++at;
                    continue;
                }
                if (at < s.size() && s[at] == ']') {
                    ++at;
                    return true;
                }
                return false;
            }
        }
        if (ch == '"') {
            *v = Json::Str("");
            return Text(&v->text);
        }
        if (Literal("true")) {
            *v = Json::Flag(true);
            return true;
        }
        if (Literal("false")) {
            *v = Json::Flag(false);
            return true;
        }
        if (Literal("null")) {
            *v = Json();
            return true;
        }
        char* end = nullptr;
        const double d = std::strtod(s.c_str() + at, &end);
        // strtod finds the end of the number itself; if it has not moved, no number starts here.
        if (end == s.c_str() + at) {
            return false;
        }
        at = static_cast<size_t>(end - s.c_str());
        *v = Json::Num(d);
        return true;
    }
};

}  // namespace

void WriteJson(const Json& v, std::ostream& out, int indent)
{
    // indent is the column of the closing bracket; children sit two further in.
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    const std::string close(static_cast<size_t>(indent), ' ');
    switch (v.kind) {
    case Json::Null: out << "null"; break;
    case Json::Bool: out << (v.boolean ? "true" : "false"); break;
    case Json::Number: {
        // JSON has no spelling for infinity or NaN.
        if (!std::isfinite(v.number)) {
            out << "null";
            break;
        }
        char text[32];
        // Nine significant digits: 0.1 stays 0.1, while 1234567891 becomes 1.23456789e+09.
        std::snprintf(text, sizeof text, "%.9g", v.number);
        out << text;
        break;
    }
    case Json::String: WriteString(v.text, out); break;
    case Json::Array:
        if (Flat(v)) {
            out << '[';
            for (size_t k = 0; k < v.items.size(); ++k) {
                out << (k ? ", " : "");
                WriteJson(v.items[k], out, indent);
            }
            out << ']';
            break;
        }
        out << "[\n";
        for (size_t k = 0; k < v.items.size(); ++k) {
            out << pad;
            WriteJson(v.items[k], out, indent + 2);
            out << (k + 1 < v.items.size() ? ",\n" : "\n");
        }
        out << close << ']';
        break;
    case Json::Object:
        out << "{\n";
        for (size_t k = 0; k < v.members.size(); ++k) {
            out << pad;
            WriteString(v.members[k].first, out);
            out << ": ";
            WriteJson(v.members[k].second, out, indent + 2);
            out << (k + 1 < v.members.size() ? ",\n" : "\n");
        }
        out << close << '}';
        break;
    }
}

bool ParseJson(const std::string& text, Json* value)
{
    Parser p{text};
    if (!p.Value(value)) {
        return false;
    }
    p.Space();
    // Only space may follow the value: "1 2" is rejected, though *value already holds the 1 by
    // then.
    return p.at == text.size();
}
