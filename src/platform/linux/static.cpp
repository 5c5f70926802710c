// The "Static" class: text and icons over QLabel.
#include <QLabel>

#include "platform/linux/user_internal.h"

namespace {

struct StaticRecord : ClassRecord {
    HICON icon = nullptr;  // STM_SETICON's
};

// The cast is unchecked. It holds because CreateStaticWidget puts a StaticRecord into classData
// before the window gets any message.
StaticRecord& StaticOf(WindowRecord* control)
{
    return *static_cast<StaticRecord*>(control->classData.get());
}

// "&&" shows one ampersand, "&x" an x (the platform underlines it).
QString WithoutPrefixes(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    // An ampersand with a character after it is skipped and that character copied unexamined, so
    // "a&&b&c" gives "a&bc". A lone "&" at the end has nothing to mark and stays.
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (text[k] == QLatin1Char('&') && k + 1 < text.size()) {
            ++k;
        }
        shown += text[k];
    }
    return shown;
}

void ShowStaticText(WindowRecord* control)
{
    auto* label = static_cast<QLabel*>(control->widget);
    // An icon control keeps its text in the record only: setText on the label would replace the
    // pixmap STM_SETICON put there.
    if ((control->style & SS_TYPEMASK) == SS_ICON) {
        return;
    }
    label->setText((control->style & SS_NOPREFIX) != 0 ? control->text : WithoutPrefixes(control->text));
}

}  // namespace

QWidget* CreateStaticWidget(WindowRecord* control, QWidget* parent)
{
    control->classData = std::make_unique<StaticRecord>();
    auto* label = new QLabel(parent);
    // Without this QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup.
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(0, 0, 0, 0);
    // Left-aligned, wrapping text, or an icon centred on its height.
    const bool icon = (control->style & SS_TYPEMASK) == SS_ICON;
    label->setAlignment(Qt::AlignLeft | (icon ? Qt::AlignVCenter : Qt::AlignTop));
    label->setWordWrap(true);
    return label;
}

LRESULT StaticProc(WindowRecord* control, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The default handling comes first, so the switch sees only messages it declined.
    if (DefControlMessage(control, message, wParam, lParam, control->text, &result)) {
        return result;
    }
    switch (message) {
    case WM_CREATE:
        ShowStaticText(control);
        return 0;
    case WM_SETTEXT:
        control->text = FromAnsi(reinterpret_cast<const char*>(lParam));
        ShowStaticText(control);
        return TRUE;
    case STM_SETICON: {
        auto& state = StaticOf(control);
        const HICON previous = state.icon;
        state.icon = reinterpret_cast<HICON>(wParam);  // kept as given, drawn only if live
        // A stale or null handle gives nullptr here, and the empty pixmap then clears the label.
        // The handle is still stored, so the next STM_SETICON returns it as the previous one.
        HICON live = LiveIcon(state.icon);
        static_cast<QLabel*>(control->widget)->setPixmap(live != nullptr ? live->icon.pixmap(control->widget->size())
                                                                         : QPixmap());
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        return 0;
    }
}

const WindowClass STATIC_CLASS = {"Static", 0x0082, CreateStaticWidget, StaticProc};
