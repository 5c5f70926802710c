/*
 * Turns a dialog template's raw bytes into plain structs, in one forward pass and in either of its
 * two layouts. ReadDialogTemplate tells the layouts apart by the second word, reads the header,
 * then the optional font, then the items. All of these draw on one Reader, whose position is the
 * only shared state, so fields must be read in exactly their stored order. A failed read ends the
 * whole parse with false, leaving what was read so far in the output.
 */
#include "platform/linux/dialog_template.h"

#include <cstring>

namespace {

constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;
constexpr WORD ORDINAL_MARK = 0xFFFF;

// Every read is checked against the limit before any byte is touched.
class Reader {
public:
    Reader(const void* bytes, size_t limit) : base_(static_cast<const unsigned char*>(bytes)), limit_(limit) {}

    bool Bytes(void* to, size_t count)
    {
        // Written as a subtraction so that a huge count cannot wrap the sum: with limit 10 and
        // position 8, a count of 4 fails since 8 > 6. The first test keeps limit_ - count from
        // wrapping. It also holds when alignment has moved the position past the limit.
        if (count > limit_ || pos_ > limit_ - count) {
            return false;
        }
        std::memcpy(to, base_ + pos_, count);
        pos_ += count;
        return true;
    }
    bool Byte(BYTE* value) { return Bytes(value, sizeof *value); }
    bool Word(WORD* value) { return Bytes(value, sizeof *value); }
    bool Short(short* value) { return Bytes(value, sizeof *value); }
    bool Dword(DWORD* value) { return Bytes(value, sizeof *value); }

    bool Skip(size_t count)
    {
        if (count > limit_ || pos_ > limit_ - count) {
            return false;
        }
        pos_ += count;
        return true;
    }

    // A NUL-terminated UTF-16 string whose first unit is already read.
    bool StringAfter(WORD first, std::u16string* text)
    {
        text->clear();
        // A first unit of 0 gives an empty string without another read; otherwise the terminator
        // is consumed too, leaving the position just after it.
        for (WORD unit = first; unit != 0;) {
            text->push_back(static_cast<char16_t>(unit));
            if (!Word(&unit)) {
                return false;
            }
        }
        return true;
    }

    bool String(std::u16string* text)
    {
        WORD first = 0;
        return Word(&first) && StringAfter(first, text);
    }

    bool NameOrOrdinal(TemplateName* name)
    {
        WORD first = 0;
        if (!Word(&first)) {
            return false;
        }
        if (first == 0) {
            name->form = TemplateName::None;
            return true;
        }
        // The mark is followed by one word, the ordinal. Any other nonzero word is already the
        // string's first character, so it is handed on rather than read again.
        if (first == ORDINAL_MARK) {
            name->form = TemplateName::Ordinal;
            return Word(&name->ordinal);
        }
        name->form = TemplateName::Text;
        return StringAfter(first, &name->text);
    }

    // Items start on DWORD boundaries counted from the template's start.
    void AlignDword() { pos_ = (pos_ + 3) & ~size_t(3); }

private:
    const unsigned char* base_;
    size_t limit_;
    size_t pos_ = 0;
};

bool ReadFont(Reader& in, DialogTemplate* out)
{
    out->hasFont = true;
    if (!in.Word(&out->pointSize)) {
        return false;
    }
    // Only the extended layout stores these fields; in the classic one the face name follows the
    // point size directly.
    if (out->extended) {
        BYTE italic = 0;
        if (!in.Word(&out->weight) || !in.Byte(&italic) || !in.Byte(&out->charset)) {
            return false;
        }
        out->italic = italic != 0;
    }
    return in.String(&out->face);
}

bool ReadItem(Reader& in, bool extended, TemplateItem* item)
{
    // Position 30 moves to 32, and 32 stays. Aligning before an item rather than after it means
    // the last one needs no padding behind it.
    in.AlignDword();
    if (extended) {
        if (!in.Dword(&item->helpId) || !in.Dword(&item->exStyle) || !in.Dword(&item->style)) {
            return false;
        }
    } else if (!in.Dword(&item->style) || !in.Dword(&item->exStyle)) {
        return false;
    }
    if (!in.Short(&item->x) || !in.Short(&item->y) || !in.Short(&item->cx) || !in.Short(&item->cy)) {
        return false;
    }
    if (extended) {
        if (!in.Dword(&item->id)) {
            return false;
        }
    } else {
        WORD id = 0;
        if (!in.Word(&id)) {
            return false;
        }
        item->id = id;
    }
    if (!in.NameOrOrdinal(&item->className) || item->className.form == TemplateName::None) {
        return false;  // a control needs a class
    }
    if (!in.NameOrOrdinal(&item->title) || !in.Word(&item->dataBytes)) {
        return false;
    }
    return in.Skip(item->dataBytes);
}

}  // namespace

bool ReadDialogTemplate(const void* bytes, size_t limit, DialogTemplate* out)
{
    if (bytes == nullptr) {
        return false;
    }
    *out = DialogTemplate{};
    Reader in(bytes, limit);
    WORD first[2] = {0, 0};
    if (!in.Word(&first[0]) || !in.Word(&first[1])) {
        return false;
    }
    WORD count = 0;
    if (first[1] == EXTENDED_SIGNATURE) {
        out->extended = true;  // the version word goes unchecked, as on the platform
        if (!in.Dword(&out->helpId) || !in.Dword(&out->exStyle) || !in.Dword(&out->style)) {
            return false;
        }
    } else {
        // In the classic layout the two words are the halves of the style, low half first: 0x00C0
        // and 0x80C8 give 0x80C800C0.
        out->style = static_cast<DWORD>(first[0]) | static_cast<DWORD>(first[1]) << 16;
        if (!in.Dword(&out->exStyle)) {
            return false;
        }
    }
    if (!in.Word(&count) || !in.Short(&out->x) || !in.Short(&out->y) || !in.Short(&out->cx) ||
        !in.Short(&out->cy)) {
        return false;
    }
    if (!in.NameOrOrdinal(&out->menu) || !in.NameOrOrdinal(&out->className) || !in.String(&out->title)) {
        return false;
    }
    // Without DS_SETFONT no font is stored, and reading one would consume the first item's bytes.
    if ((out->style & DS_SETFONT) != 0 && !ReadFont(in, out)) {
        return false;
    }
    for (WORD k = 0; k < count; ++k) {
        TemplateItem item;
        if (!ReadItem(in, out->extended, &item)) {
            return false;
        }
        out->items.push_back(std::move(item));
    }
    return true;
}
