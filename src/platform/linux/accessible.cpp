// What screen readers are told about the layer's windows. Qt's own button,
// editor and label already read as the platform's controls do; dialogs and
// the status bar, being plain widgets to Qt, get their roles here, chosen by
// window class name as the platform's accessibility proxies choose theirs.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

#include "platform/linux/user_internal.h"

namespace {

// Set on the widget of a message box, which is a dialog read as an alert.
const char ALERT_PROPERTY[] = "qsAlert";

class DialogAccessible final : public QAccessibleWidget {
public:
    explicit DialogAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

    // Decided on each call: the interface may be made before the box says
    // what it is.
    QAccessible::Role role() const override
    {
        return widget()->property(ALERT_PROPERTY).toBool() ? QAccessible::AlertMessage : QAccessible::Dialog;
    }

    // The window text as the program set it, without Qt's title markup.
    QString text(QAccessible::Text t) const override
    {
        WindowRecord* dialog = WindowForObject(widget());
        if (t == QAccessible::Name && dialog != nullptr) {
            return dialog->text;
        }
        return QAccessibleWidget::text(t);
    }
};

// The most bytes any ANSI code page spends on one UTF-16 unit (UTF-8's 3).
constexpr size_t MAX_ANSI_BYTES_PER_UNIT = 3;

int PartCount(HWND bar)
{
    return static_cast<int>(SendMessageA(bar, SB_GETPARTS, 0, 0));
}

// One part of a status bar: no widget of its own, so no object.
class StatusPartAccessible final : public QAccessibleInterface {
public:
    StatusPartAccessible(HWND bar, int part) : bar_(bar), part_(part) {}

    bool isValid() const override { return IsWindow(bar_) && part_ < PartCount(bar_); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* bar = parent();
        return bar != nullptr ? bar->window() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        WindowRecord* bar = LiveWindow(bar_);
        return bar != nullptr ? QAccessible::queryAccessibleInterface(bar->widget) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    // The part's text through SB_GETTEXT, as a reader of the platform's bar
    // gets it.
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid()) {
            return QString();
        }
        // The length is in UTF-16 units; the ANSI text may take more bytes.
        const auto units = LOWORD(SendMessageA(bar_, SB_GETTEXTLENGTHA, static_cast<WPARAM>(part_), 0));
        std::string bytes(static_cast<size_t>(units) * MAX_ANSI_BYTES_PER_UNIT + 1, '\0');
        SendMessageA(bar_, SB_GETTEXTA, static_cast<WPARAM>(part_), reinterpret_cast<LPARAM>(&bytes[0]));
        return FromAnsi(bytes.c_str());
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        WindowRecord* bar = LiveWindow(bar_);
        RECT r{};
        if (bar == nullptr || SendMessageA(bar_, SB_GETRECT, static_cast<WPARAM>(part_), reinterpret_cast<LPARAM>(&r)) == 0) {
            return QRect();
        }
        return QRect(bar->widget->mapToGlobal(QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top));
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        WindowRecord* bar = LiveWindow(bar_);
        state.invisible = bar == nullptr || !bar->widget->isVisible();
        return state;
    }

private:
    HWND bar_;
    int part_;
};

// The bar with its parts as children, as the platform's proxy shows them.
class StatusBarAccessible final : public QAccessibleWidget {
public:
    explicit StatusBarAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StatusBar) {}

    ~StatusBarAccessible() override
    {
        for (QAccessible::Id id : parts_) {
            QAccessible::deleteAccessibleInterface(id);  // a no-op for one gone already
        }
    }

    int childCount() const override { return isValid() ? PartCount(Bar()) : 0; }

    // Made on first use and kept with the bar, so a part keeps its identity
    // for as long as a reader holds it.
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        while (parts_.size() <= static_cast<size_t>(index)) {
            parts_.push_back(QAccessible::registerAccessibleInterface(
                new StatusPartAccessible(Bar(), static_cast<int>(parts_.size()))));
        }
        return QAccessible::accessibleInterface(parts_[static_cast<size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t k = 0; k < parts_.size(); ++k) {
            if (QAccessible::accessibleInterface(parts_[k]) == child) {
                return static_cast<int>(k) < childCount() ? static_cast<int>(k) : -1;
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (int k = 0; k < childCount(); ++k) {
            QAccessibleInterface* part = child(k);
            if (part != nullptr && part->rect().contains(x, y)) {
                return part;
            }
        }
        return nullptr;
    }

private:
    HWND Bar() const { return HandleOf(WindowForObject(widget())); }

    mutable std::vector<QAccessible::Id> parts_;
};

QAccessibleInterface* NewDialogAccessible(QWidget* widget) { return new DialogAccessible(widget); }
QAccessibleInterface* NewStatusBarAccessible(QWidget* widget) { return new StatusBarAccessible(widget); }

// Window classes whose widgets Qt cannot read by itself.
const struct {
    const char* className;
    QAccessibleInterface* (*make)(QWidget*);
} PROXIES[] = {
    {"#32770", NewDialogAccessible},
    {STATUSCLASSNAMEA, NewStatusBarAccessible},
};

// Qt asks for each class of the object's hierarchy in turn; the first
// answer is kept for the object's life.
QAccessibleInterface* LayerAccessible(const QString&, QObject* object)
{
    if (object == nullptr || !object->isWidgetType()) {
        return nullptr;
    }
    WindowRecord* window = WindowForObject(object);
    if (window == nullptr || window->widget != object) {
        return nullptr;  // Qt's own parts of a control, such as an editor's scroll bars
    }
    char className[64] = "";
    GetClassNameA(window->handle, className, sizeof className);
    for (const auto& proxy : PROXIES) {
        if (std::strcmp(proxy.className, className) == 0) {
            return proxy.make(window->widget);
        }
    }
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(LayerAccessible);
        installed = true;
    }
}

void ExposeAsAlert(WindowRecord* box)
{
    box->widget->setProperty(ALERT_PROPERTY, true);
}

void WindowNameChanged(WindowRecord* window)
{
    // Qt tells readers nothing of a new window title by itself.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(window->widget, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void StatusPartChanged(WindowRecord* bar, int part)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(bar->widget);
    QAccessibleInterface* changed = iface != nullptr ? iface->child(part) : nullptr;
    if (changed != nullptr) {
        QAccessibleEvent event(changed, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
