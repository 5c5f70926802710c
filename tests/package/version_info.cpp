// Reads a Windows program's identity back the way Explorer's Details page and
// icon views do, through the system's own calls: the version resource
// (GetFileVersionInfoA, VerQueryValueA in the program's first translation)
// and the first icon group. Prints what it read; fails unless every
// NAME=VALUE given matches (the name "icon" for the group's sizes).
//
//   qisort-version-info PROGRAM.exe [NAME=VALUE...]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 2)
// Packing to 2 keeps the entry at the 14 bytes it has in the resource; default alignment would pad
// it to 16 and misread every entry after the first.
struct GroupIconEntry {  // GRPICONDIRENTRY: one image of an icon group
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

std::string Version(DWORD high, DWORD low)
{
    char text[64];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", unsigned{HIWORD(high)}, unsigned{LOWORD(high)},
                  unsigned{HIWORD(low)}, unsigned{LOWORD(low)});
    return text;
}

// The last parameter carries the address of the caller's pointer. A name may be an integer id in
// pointer form, so it is handed on as it is and not read as text.
BOOL CALLBACK TakeFirst(HMODULE, LPCSTR, LPSTR name, LONG_PTR found)
{
    *reinterpret_cast<LPSTR*>(found) = name;
    // Ends the enumeration after the first group.
    return FALSE;
}

// "16,32,...": the first icon group's image sizes, in resource order.
std::string FirstIconSizes(const char* path)
{
    // Mapped as data, the program runs no code and need not match this process's architecture.
    HMODULE module = LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        return "(cannot be loaded)";
    }
    LPSTR first = nullptr;
    EnumResourceNamesA(module, RT_GROUP_ICON, TakeFirst, reinterpret_cast<LONG_PTR>(&first));
    HRSRC resource = first != nullptr ? FindResourceA(module, first, RT_GROUP_ICON) : nullptr;
    std::string sizes = "(none)";
    if (resource != nullptr) {
        const BYTE* group = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
        // The group starts with three WORDs, the third being the image count, so the entries begin
        // 6 bytes in.
        const WORD count = reinterpret_cast<const WORD*>(group)[2];
        const auto* entries = reinterpret_cast<const GroupIconEntry*>(group + 3 * sizeof(WORD));
        sizes.clear();
        for (WORD i = 0; i < count; ++i) {
            // A BYTE cannot hold 256, so the format stores that width as 0: widths 16, 32 and 0
            // give "16,32,256".
            sizes += (i > 0 ? "," : "") + std::to_string(entries[i].width == 0 ? 256 : entries[i].width);
        }
    }
    // The group and its entries lie inside the mapped module, so they must not be read after this.
    FreeLibrary(module);
    return sizes;
}

}  // namespace

// Exits with 2 without a program argument, 1 when the version data cannot be read or a value
// differs, and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM.exe [NAME=VALUE...]\n", argv[0]);
        return 2;
    }
    const char* path = argv[1];
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &unused);
    if (size == 0) {
        std::printf("%s: no version resource\n", path);
        return 1;
    }
    std::vector<BYTE> data(size);
    GetFileVersionInfoA(path, 0, size, data.data());
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    // The queries return pointers into data, so the vector must stay alive and unresized while
    // fixed, translation or a string value is in use.
    VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length);
    WORD* translation = nullptr;
    VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length);
    if (fixed == nullptr || translation == nullptr) {
        std::printf("%s: no fixed file information or no translation\n", path);
        return 1;
    }
    char block[64];
    // The translation is a language and a code page, which name the string block: 0x0409 and
    // 0x04b0 give 040904b0.
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    // A missing string reads as "(none)", so an argument such as NAME=(none) checks that it is
    // absent.
    auto value = [&](const std::string& name) -> std::string {
        if (name == "icon") {
            return FirstIconSizes(path);
        }
        char* text = nullptr;
        UINT chars = 0;
        if (!VerQueryValueA(data.data(), (block + name).c_str(), reinterpret_cast<void**>(&text), &chars)) {
            return "(none)";
        }
        return text;
    };

    std::printf("%s: file version %s, translation %04x %04x\n", path,
                Version(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str(), translation[0], translation[1]);
    for (const char* name : {"ProductName", "ProductVersion", "FileVersion", "FileDescription", "LegalCopyright",
                             "OriginalFilename", "icon"}) {
        std::printf("  %s: %s\n", name, value(name).c_str());
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const char* equals = std::strchr(argv[i], '=');
        // Splits at the first equals sign, so the value may hold more of them: A=b=c expects "b=c"
        // for A. Without one the whole argument is the name and the expected value is empty.
        const std::string name(argv[i], equals != nullptr ? equals - argv[i] : std::strlen(argv[i]));
        const std::string expected = equals != nullptr ? equals + 1 : "";
        // FixedFileVersion is the binary number, kept apart from the FileVersion string, and the
        // two can differ.
        const std::string found = name == "FixedFileVersion"
                                      ? Version(fixed->dwFileVersionMS, fixed->dwFileVersionLS)
                                      : value(name);
        if (found != expected) {
            std::printf("FAIL: %s is \"%s\", not \"%s\"\n", name.c_str(), found.c_str(), expected.c_str());
            // The loop goes on, so one run reports every mismatch.
            status = 1;
        }
    }
    return status;
}
