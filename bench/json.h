// Just enough JSON for the bench's own results: writing them, and reading
// them back for plots and for merging the Windows program's run.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct Json {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;                              // Array
    std::vector<std::pair<std::string, Json>> members;    // Object, in order

    static Json Num(double v);
    static Json Str(const std::string& v);
    static Json Flag(bool v);
    static Json Arr();
    static Json Obj();

    Json& Add(const std::string& key, Json value);  // Object; returns the value
    Json& Push(Json value);                          // Array
    const Json* Get(const std::string& key) const;   // nullptr when absent
    double NumberAt(const std::string& key, double otherwise = 0) const;
    std::string TextAt(const std::string& key) const;
};

void WriteJson(const Json& value, std::ostream& out, int indent = 0);
// Parses text; false on malformed input.
bool ParseJson(const std::string& text, Json* value);
