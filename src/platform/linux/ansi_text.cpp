// ANSI text, the program's, to and from Qt's strings.
#include <algorithm>

#include "platform/linux/user_internal.h"

QString FromAnsi(const char* text)
{
    if (text == nullptr) {
        return QString();
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1) {
        return QString();
    }
    std::u16string wide(static_cast<size_t>(units), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, reinterpret_cast<LPWSTR>(&wide[0]), units);
    return QString::fromUtf16(wide.data(), units - 1);
}

std::string ToAnsi(const QString& text)
{
    if (text.isEmpty()) {
        return std::string();
    }
    std::string bytes(static_cast<size_t>(text.size()), '\0');
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWSTR>(text.utf16()), static_cast<int>(text.size()),
                        &bytes[0], static_cast<int>(bytes.size()), nullptr, nullptr);
    return bytes;
}

// One byte a character in the ANSI code page: the text is cut anywhere.
int CopyAnsi(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size < 1) {
        return 0;
    }
    const size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
    text.copy(buffer, count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}
