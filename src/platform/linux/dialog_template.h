// Reads an in-memory dialog template (DLGTEMPLATE or DLGTEMPLATEEX and
// their items) into plain values. Knows nothing of windows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/winapi.h"

// A name-or-ordinal field: absent, an ordinal, or a UTF-16 string.
struct TemplateName {
    enum Form { None, Ordinal, Text } form = None;
    WORD ordinal = 0;
    std::u16string text;
};

struct TemplateItem {
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    TemplateName className;  // Ordinal form: a predefined class atom
    TemplateName title;
    WORD dataBytes = 0;      // creation data, skipped
};

struct DialogTemplate {
    bool extended = false;
    DWORD helpId = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName className;
    std::u16string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    bool italic = false;
    BYTE charset = 0;
    std::u16string face;
    std::vector<TemplateItem> items;
};

// Reads at most `limit` bytes from `bytes` (SIZE_MAX: no bound, as the
// platform trusts the caller). False if the template is cut short or
// malformed; nothing past the limit is touched either way.
bool ReadDialogTemplate(const void* bytes, size_t limit, DialogTemplate* out);
