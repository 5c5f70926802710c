/*
 * Serialises dialog descriptions into in-memory templates and runs them as modal dialogs driven by
 * a list of steps. A template is copied into its own global block and handed to
 * DialogBoxIndirectParamA, whose procedure reads the run's settings from one shared record. On
 * WM_INITDIALOG that procedure either ends the dialog or starts the steps, and the runner stops
 * them once the modal call returns. The shared record is saved and restored around each run, so
 * runs can nest.
 */
#include "dialog_driver.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

constexpr UINT WATCHDOG_MS = 20000;

// The pointers borrow the caller's steps and log, which outlive the modal call because
// RunDialogSteps returns only after it.
struct Run {
    const std::vector<Step>* steps = nullptr;
    std::vector<Seen>* log = nullptr;
    RunOptions options;
    bool stepping = false;
};
// Kept at file scope because messages such as WM_SETFONT reach DriverProc before WM_INITDIALOG
// could hand it a parameter.
Run current;

bool Logged(UINT message)
{
    switch (message) {
    case WM_COMMAND:
    case WM_CLOSE:
    case WM_SYSCOMMAND:
    case WM_TIMER:
    case WM_INITDIALOG:
    case WM_SHOWWINDOW:
    case WM_DESTROY:
        return true;
    default:
        return false;
    }
}

INT_PTR CALLBACK DriverProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Logging comes before the hook, so a message the hook handles is still recorded.
    if (current.log != nullptr && Logged(message)) {
        current.log->push_back(Seen{message, wParam, lParam});
    }
    // A non-zero result for WM_INITDIALOG also skips the code below, so no steps start and
    // `stepping` stays false.
    if (current.options.hook) {
        if (const INT_PTR handled = current.options.hook(dialog, message, wParam, lParam)) {
            return handled;
        }
    }
    if (message == WM_INITDIALOG) {
        if (current.options.endInInit) {
            EndDialog(dialog, ENDED_IN_INIT);
            return TRUE;
        }
        StepPlan plan;
        plan.steps = current.steps;
        plan.find = [dialog] { return dialog; };
        plan.stepsDone = STEPS_DONE;
        plan.watchdogMs = WATCHDOG_MS;
        BeginSteps(plan);
        current.stepping = true;
        return current.options.initResult ? TRUE : FALSE;
    }
    return FALSE;
}

// Appends the value's bytes in the host's memory order, so the template is little-endian because
// the host is.
void Put(std::vector<BYTE>& bytes, const void* value, size_t size)
{
    const BYTE* p = static_cast<const BYTE*>(value);
    bytes.insert(bytes.end(), p, p + size);
}

// A non-zero atom wins over the name: 0x0081 is written as the words 0xFFFF, 0x0081.
void WriteName(TemplateBytes& out, WORD atom, const std::u16string& name)
{
    if (atom != 0) {
        out.Ordinal(atom);
    } else {
        out.Text(name);
    }
}

}  // namespace

TemplateBytes& TemplateBytes::Word(WORD value)
{
    Put(bytes_, &value, sizeof value);
    return *this;
}

TemplateBytes& TemplateBytes::Dword(DWORD value)
{
    Put(bytes_, &value, sizeof value);
    return *this;
}

TemplateBytes& TemplateBytes::Byte(BYTE value)
{
    bytes_.push_back(value);
    return *this;
}

TemplateBytes& TemplateBytes::Text(const std::u16string& text)
{
    for (char16_t unit : text) {
        Word(static_cast<WORD>(unit));
    }
    return Word(0);
}

TemplateBytes& TemplateBytes::Ordinal(WORD value)
{
    return Word(0xFFFF).Word(value);
}

// Pads with zeros relative to the start of the template: 30 bytes grow to 32, while 32 stay as
// they are.
TemplateBytes& TemplateBytes::AlignDword()
{
    while (bytes_.size() % 4 != 0) {
        bytes_.push_back(0);
    }
    return *this;
}

std::vector<BYTE> StandardTemplate(const Dialog& dialog)
{
    TemplateBytes out;
    out.Dword(dialog.style).Dword(0).Word(static_cast<WORD>(dialog.items.size()));
    out.Word(static_cast<WORD>(dialog.x)).Word(static_cast<WORD>(dialog.y));
    out.Word(static_cast<WORD>(dialog.cx)).Word(static_cast<WORD>(dialog.cy));
    // Two zero words mean no menu and the default dialog class; the title follows them.
    out.Word(0).Word(0).Text(dialog.title);
    // The font fields may be present only when DS_SETFONT is set, since the reader takes whatever
    // follows the title accordingly.
    if (dialog.style & DS_SETFONT) {
        out.Word(dialog.points).Text(dialog.face);
    }
    for (const Item& item : dialog.items) {
        out.AlignDword().Dword(item.style).Dword(0);
        out.Word(static_cast<WORD>(item.x)).Word(static_cast<WORD>(item.y));
        out.Word(static_cast<WORD>(item.cx)).Word(static_cast<WORD>(item.cy));
        out.Word(static_cast<WORD>(item.id));
        WriteName(out, item.atom, item.className);
        out.Text(item.title).Word(static_cast<WORD>(item.data.size()));
        for (BYTE b : item.data) out.Byte(b);
    }
    return out.Bytes();
}

std::vector<BYTE> ExtendedTemplate(const Dialog& dialog)
{
    TemplateBytes out;
    // Version 1 and the 0xFFFF signature mark the extended layout. Here the help id and extended
    // style come before the style, the reverse of the standard order.
    out.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(dialog.style);
    out.Word(static_cast<WORD>(dialog.items.size()));
    out.Word(static_cast<WORD>(dialog.x)).Word(static_cast<WORD>(dialog.y));
    out.Word(static_cast<WORD>(dialog.cx)).Word(static_cast<WORD>(dialog.cy));
    out.Word(0).Word(0).Text(dialog.title);
    if (dialog.style & DS_SETFONT) {
        out.Word(dialog.points).Word(700).Byte(1).Byte(0).Text(dialog.face);
    }
    for (const Item& item : dialog.items) {
        out.AlignDword().Dword(0).Dword(0).Dword(item.style);
        out.Word(static_cast<WORD>(item.x)).Word(static_cast<WORD>(item.y));
        out.Word(static_cast<WORD>(item.cx)).Word(static_cast<WORD>(item.cy));
        // The extended layout holds a control's id in 32 bits, the standard one in 16.
        out.Dword(item.id);
        WriteName(out, item.atom, item.className);
        out.Text(item.title).Word(static_cast<WORD>(item.data.size()));
        for (BYTE b : item.data) out.Byte(b);
    }
    return out.Bytes();
}

// GMEM_FIXED makes the returned handle the memory's address, which is why Template() can simply
// cast it.
Block::Block(const std::vector<BYTE>& bytes, size_t size) : memory_(GlobalAlloc(GMEM_FIXED, size))
{
    if (memory_ != nullptr && size > 0) {
        std::memcpy(memory_, bytes.data(), std::min(size, bytes.size()));
    }
}

Block::~Block()
{
    GlobalFree(memory_);
}

INT_PTR RunDialogSteps(const std::vector<BYTE>& bytes, const std::vector<Step>& steps, std::vector<Seen>* log,
                       const RunOptions& options)
{
    Block block(bytes, bytes.size());
    const Run outer = current;  // a dialog may run inside another's step
    current = Run{};
    current.steps = &steps;
    current.log = log;
    current.options = options;
    const INT_PTR result =
        DialogBoxIndirectParamA(GetModuleHandleA(nullptr), block.Template(), options.owner, DriverProc, 0);
    // Must run before `current` is restored, as `stepping` belongs to this run; it stays false if
    // the dialog ended in WM_INITDIALOG.
    if (current.stepping) EndSteps();
    current = outer;
    return result;
}

std::vector<Seen> Only(const std::vector<Seen>& log, UINT message)
{
    std::vector<Seen> some;
    for (const Seen& seen : log) {
        if (seen.message == message) some.push_back(seen);
    }
    return some;
}


// Position and size are mapped separately, so the pixel size doesn't depend on the position. With
// a base width of 6, x = 1 and cx = 1 each round from 1.5 to 2, giving a right edge of 4, where
// mapping 2 directly would give 3.
RECT DialogUnits(HWND dialog, LONG x, LONG y, LONG cx, LONG cy)
{
    RECT origin = {x, y, 0, 0};
    RECT size = {0, 0, cx, cy};
    MapDialogRect(dialog, &origin);
    MapDialogRect(dialog, &size);
    return RECT{origin.left, origin.top, origin.left + size.right, origin.top + size.bottom};
}
