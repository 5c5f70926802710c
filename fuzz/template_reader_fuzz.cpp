// The template reader on any bytes, bounded by the input's end (under
// AddressSanitizer a read past it is a crash). A template that reads whole
// holds as many items as its header counts, and reads the same again with
// no bound at all: the reader never looked past what it parsed.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/linux/dialog_template.h"

namespace {

// Where the item count lies in each form's header.
constexpr size_t STANDARD_COUNT_AT = 8;
constexpr size_t EXTENDED_COUNT_AT = 16;

bool Same(const TemplateName& a, const TemplateName& b)
{
    return a.form == b.form && a.ordinal == b.ordinal && a.text == b.text;
}

bool Same(const TemplateItem& a, const TemplateItem& b)
{
    return a.helpId == b.helpId && a.style == b.style && a.exStyle == b.exStyle && a.x == b.x && a.y == b.y &&
           a.cx == b.cx && a.cy == b.cy && a.id == b.id && Same(a.className, b.className) && Same(a.title, b.title) &&
           a.dataBytes == b.dataBytes;
}

bool Same(const DialogTemplate& a, const DialogTemplate& b)
{
    if (a.extended != b.extended || a.helpId != b.helpId || a.style != b.style || a.exStyle != b.exStyle ||
        a.x != b.x || a.y != b.y || a.cx != b.cx || a.cy != b.cy || !Same(a.menu, b.menu) ||
        !Same(a.className, b.className) || a.title != b.title || a.hasFont != b.hasFont ||
        a.pointSize != b.pointSize || a.weight != b.weight || a.italic != b.italic || a.charset != b.charset ||
        a.face != b.face || a.items.size() != b.items.size()) {
        return false;
    }
    for (size_t k = 0; k < a.items.size(); ++k) {
        if (!Same(a.items[k], b.items[k])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DialogTemplate bounded;
    if (!ReadDialogTemplate(data, size, &bounded)) {
        return 0;
    }
    WORD count = 0;
    std::memcpy(&count, data + (bounded.extended ? EXTENDED_COUNT_AT : STANDARD_COUNT_AT), sizeof count);
    DialogTemplate unbounded;
    if (bounded.items.size() != count || !ReadDialogTemplate(data, SIZE_MAX, &unbounded) ||
        !Same(bounded, unbounded)) {
        std::abort();
    }
    return 0;
}
