// Builds dialog templates byte by byte and runs them as modal dialogs whose
// steps run from thread timers inside the dialog's own loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winapi.h"
#include "step_runner.h"
#include "window_text.h"

// Little-endian template bytes, written field by field.
class TemplateBytes {
public:
    TemplateBytes& Word(WORD value);
    TemplateBytes& Dword(DWORD value);
    TemplateBytes& Byte(BYTE value);
    TemplateBytes& Text(const std::u16string& text);  // with its NUL
    TemplateBytes& Ordinal(WORD value);                // 0xFFFF, value
    TemplateBytes& AlignDword();
    size_t Size() const { return bytes_.size(); }
    const std::vector<BYTE>& Bytes() const { return bytes_; }

private:
    std::vector<BYTE> bytes_;
};

constexpr WORD BUTTON_ATOM = 0x0080;
constexpr WORD EDIT_ATOM = 0x0081;
constexpr WORD STATIC_ATOM = 0x0082;

struct Item {
    DWORD style;
    short x, y, cx, cy;
    DWORD id;
    WORD atom;                 // 0: by name
    std::u16string className;  // when atom is 0
    std::u16string title;
    std::vector<BYTE> data = {};  // creation data
};

struct Dialog {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    short x = 10, y = 10, cx = 200, cy = 100;
    std::u16string title = u"Layer test";
    WORD points = 10;
    std::u16string face = u"MS Sans Serif";
    std::vector<Item> items;
};

std::vector<BYTE> StandardTemplate(const Dialog& dialog);
std::vector<BYTE> ExtendedTemplate(const Dialog& dialog);

// A copy of bytes in a GlobalAlloc block of exactly `size` bytes (the first
// `size` of them), so a read past it is a read past the block.
class Block {
public:
    Block(const std::vector<BYTE>& bytes, size_t size);
    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    LPCDLGTEMPLATEA Template() const { return static_cast<LPCDLGTEMPLATEA>(memory_); }

private:
    HGLOBAL memory_;
};

// A message the test dialog's procedure saw.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Called for every message before the driver's own handling; a non-zero
// result is returned as the procedure's.
using Hook = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

constexpr INT_PTR STEPS_DONE = 4242;  // the steps ran out with the dialog open
constexpr INT_PTR ENDED_IN_INIT = 4444;

struct RunOptions {
    HWND owner = nullptr;
    Hook hook;
    bool endInInit = false;   // EndDialog(ENDED_IN_INIT) from WM_INITDIALOG
    bool initResult = true;   // what WM_INITDIALOG returns
};

// Runs the template from an exact-size block; the steps run one per timer
// tick once the dialog shows. *log gets WM_COMMAND, WM_CLOSE, WM_SYSCOMMAND,
// WM_TIMER, WM_INITDIALOG, WM_SHOWWINDOW and WM_DESTROY in order.
INT_PTR RunDialogSteps(const std::vector<BYTE>& bytes, const std::vector<Step>& steps,
                       std::vector<Seen>* log = nullptr, const RunOptions& options = RunOptions());

// The messages of one kind in a log.
std::vector<Seen> Only(const std::vector<Seen>& log, UINT message);

RECT DialogUnits(HWND dialog, LONG x, LONG y, LONG cx, LONG cy);
