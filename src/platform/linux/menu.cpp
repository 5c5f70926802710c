// Popup menus and their loop, as TrackPopupMenu runs one: the edit's
// context menu and the dialog's system menu.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "platform/linux/user_internal.h"

namespace {

// Keys in an open menu as the platform's menu loop takes them: Enter with
// nothing chosen closes the menu, Tab does nothing; the rest is Qt's.
class MenuKeys : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* menu = qobject_cast<QMenu*>(object);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (menu == nullptr) {
            return false;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && menu->activeAction() == nullptr) {
            menu->close();
            return true;
        }
        return false;
    }
};

// A posted key message, delivered to the open menu as Qt's key event.
void KeyToMenu(QMenu* menu, const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
        return;  // characters choose nothing here
    }
    const int key = QtKeyOf(msg.wParam);
    if (key == 0) {
        return;
    }
    // A letter or digit carries its text, which the menu matches mnemonics by.
    const QString text = key < 0x80 && QChar(key).isLetterOrNumber() ? QString(QChar(key).toLower()) : QString();
    QKeyEvent event(msg.message == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(menu, &event);
}

}  // namespace

void RunPopupMenu(QMenu* menu, const QPoint& at)
{
    MenuKeys keys;
    menu->installEventFilter(&keys);
    QPointer<QMenu> open(menu);
    menu->popup(at);
    while (open != nullptr && open->isVisible()) {
        MSG msg;
        if (TakeQueuedMessage(&msg)) {
            if (IsKeyboardMessage(msg.message)) {
                KeyToMenu(open, msg);
            } else if (WindowRecord* target = LiveWindow(msg.hwnd)) {
                DispatchToWindow(target, msg.message, msg.wParam, msg.lParam);
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        if (DispatchDueTimer()) {  // timers too, when no posted message waits
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    if (open != nullptr) {
        open->removeEventFilter(&keys);
    }
}

// The system menu of a dialog with a close box and neither a sizing frame
// nor minimize and maximize boxes: of its items only Close can be chosen
// (the platform's keyboard Move is not offered). It runs in a menu loop of
// its own, between WM_ENTERMENULOOP and WM_EXITMENULOOP; Close is then
// asked of the dialog as WM_SYSCOMMAND, as a click on the close box.
void RunSystemMenu(WindowRecord* dialog)
{
    QMenu menu(dialog->widget);
    const char* const greyed[] = {"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize"};
    for (const char* text : greyed) {
        menu.addAction(QString::fromLatin1(text))->setEnabled(false);
    }
    menu.addSeparator();
    QAction* close = menu.addAction(QStringLiteral("&Close\tAlt+F4"));
    QFont bold = close->font();
    bold.setBold(true);  // the default item
    close->setFont(bold);
    menu.setActiveAction(close);
    const HWND handle = dialog->handle;
    bool closing = false;
    QObject::connect(close, &QAction::triggered, [&closing] { closing = true; });
    DispatchToWindow(dialog, WM_ENTERMENULOOP, FALSE, 0);
    RunPopupMenu(&menu, dialog->widget->mapToGlobal(QPoint(0, 0)));
    if (WindowRecord* live = LiveWindow(handle)) {
        DispatchToWindow(live, WM_EXITMENULOOP, FALSE, 0);
        if (closing && LiveWindow(handle) != nullptr) {
            DispatchToWindow(live, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }
}
