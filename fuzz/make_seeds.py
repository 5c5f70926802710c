#!/usr/bin/env python3
"""Writes the hand-made seed templates of fuzz/corpus: whole ones of both
forms that open, and cut or damaged ones that must fail with -1. Run from
anywhere; it rewrites only the files it names. program.dlg, the program's
own template as WriteDialogTemplate writes it, is kept as committed; the
cut and miscounted seeds derive from it.
"""
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")

WS_POPUP, WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_SYSMENU = 0x80000000, 0x40000000, 0x10000000, 0x00C00000, 0x00080000
WS_BORDER, WS_TABSTOP, WS_VSCROLL = 0x00800000, 0x00010000, 0x00200000
DS_SETFONT, DS_MODALFRAME, DS_CENTER, DS_FIXEDSYS = 0x40, 0x80, 0x800, 0x8
ES_MULTILINE, BS_DEFPUSHBUTTON, SS_ICON = 0x4, 0x1, 0x3
BUTTON, EDIT, STATIC, LISTBOX = 0x80, 0x81, 0x82, 0x83
CHILD = WS_CHILD | WS_VISIBLE


class Bytes:
    def __init__(self):
        self.out = bytearray()

    def word(self, v):
        self.out += struct.pack("<H", v & 0xFFFF)
        return self

    def short(self, v):
        self.out += struct.pack("<h", v)
        return self

    def dword(self, v):
        self.out += struct.pack("<I", v & 0xFFFFFFFF)
        return self

    def byte(self, v):
        self.out += bytes([v])
        return self

    def text(self, s):
        self.out += s.encode("utf-16-le") + b"\0\0"
        return self

    def ordinal(self, v):
        return self.word(0xFFFF).word(v)

    def name(self, v):
        return self.ordinal(v) if isinstance(v, int) else self.text(v)

    def align(self):
        while len(self.out) % 4:
            self.out.append(0)
        return self


# (style, x, y, cx, cy, id, class atom or name, title, creation data)
EVERY_CONTROL = [
    (CHILD | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 5, 50, 14, 1, BUTTON, "&OK", b""),
    (CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE, 5, 25, 100, 30, 2, EDIT, "text", b""),
    (CHILD, 5, 60, 100, 10, 3, STATIC, "label", b"\1\2\3\4"),
    (CHILD | SS_ICON, 110, 5, 20, 20, 5, STATIC, 1, b""),
    (CHILD, 0, 0, 0, 0, 4, "msctls_statusbar32", "", b""),
]


def standard(style, items, title="t", size=(150, 90), font=(8, "MS Shell Dlg"), menu=0, cls=0):
    b = Bytes().dword(style).dword(0).word(len(items)).short(10).short(10).short(size[0]).short(size[1])
    b.name(menu) if menu else b.word(0)
    b.name(cls) if cls else b.word(0)
    b.text(title)
    if style & DS_SETFONT:
        b.word(font[0]).text(font[1])
    for (s, x, y, cx, cy, id, c, t, data) in items:
        b.align().dword(s).dword(0).short(x).short(y).short(cx).short(cy).word(id).name(c).name(t)
        b.word(len(data)).out += data
    return bytes(b.out)


def extended(style, items, title="t", font=(9, 700, 1, 0, "Segoe UI")):
    b = Bytes().word(1).word(0xFFFF).dword(77).dword(0).dword(style).word(len(items))
    b.short(10).short(10).short(200).short(120).word(0).word(0).text(title)
    if style & DS_SETFONT:
        b.word(font[0]).word(font[1]).byte(font[2]).byte(font[3]).text(font[4])
    for n, (s, x, y, cx, cy, id, c, t, data) in enumerate(items):
        b.align().dword(1000 + n).dword(0).dword(s).short(x).short(y).short(cx).short(cy).dword(id + 0x10000)
        b.name(c).name(t).word(len(data)).out += data
    return bytes(b.out)


def item_head(header):
    return header.align().dword(CHILD).dword(0).short(1).short(1).short(20).short(10).word(7)


def bare(style=WS_POPUP | WS_CAPTION, count=0):
    return Bytes().dword(style).dword(0).word(count).short(0).short(0).short(100).short(50)


def main():
    program = open(os.path.join(HERE, "program.dlg"), "rb").read()
    popup = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    seeds = {
        # Whole templates that open.
        "standard-every-control.dlg": standard(popup, EVERY_CONTROL),
        "extended-every-control.dlg": extended(popup | DS_CENTER, EVERY_CONTROL),
        "class-names-any-case.dlg": standard(popup, [
            (CHILD, 5, 5, 50, 14, 1, "BUTTON", "b", b""), (CHILD, 5, 25, 50, 14, 2, "edit", "e", b""),
            (CHILD, 5, 45, 50, 14, 3, "sTaTiC", "s", b""),
            (CHILD, 0, 0, 0, 0, 4, "MSCTLS_STATUSBAR32", "", b"")]),
        "no-font-no-items.dlg": standard(WS_POPUP | WS_CAPTION | DS_FIXEDSYS, [], title="bare"),
        "menu-ordinal-dialog-class.dlg": standard(popup, EVERY_CONTROL[:1], menu=1, cls="#32770"),
        "message-font-huge-sizes.dlg": standard(popup, [
            (CHILD, -20, -20, 0x7FFF, 0x7FFF, 1, BUTTON, "big", b""),
            (CHILD | ES_MULTILINE, 0, 0, 0x7FFF, 10, 2, EDIT, "wide", b"")],
            size=(0x7FFF, 0x7FFF), font=(0x7FFF, "")),
        "unknown-face-overlapped.dlg": standard(WS_SYSMENU | DS_SETFONT, EVERY_CONTROL[:2], font=(12, "Courier New")),
        # Cut or damaged: -1.
        "empty.dlg": b"",
        "program-cut-in-an-item.dlg": program[:300],
        "program-count-beyond-items.dlg": program[:8] + struct.pack("<H", 10) + program[10:],
        "title-without-nul.dlg": bytes(bare().word(0).word(0).out) + b"A\0" * 20,
        "class-ordinal-cut.dlg": bytes(item_head(bare(count=1).word(0).word(0).text("t")).word(0xFFFF).out),
        "creation-data-beyond.dlg": bytes(item_head(bare(count=1).word(0).word(0).text("t"))
                                          .ordinal(BUTTON).text("b").word(100).word(0).out),
        "list-box-atom.dlg": bytes(item_head(bare(count=1).word(0).word(0).text("t")).ordinal(LISTBOX)
                                   .text("").word(0).out),
        "unknown-class-name.dlg": bytes(item_head(bare(count=1).word(0).word(0).text("t")).text("NoSuchClass")
                                        .text("").word(0).out),
        "child-dialog.dlg": bytes(bare(WS_CHILD).word(0).word(0).text("t").out),
        "registered-dialog-class.dlg": bytes(bare().word(0).text("MyDialogClass").text("t").out),
    }
    for name, data in seeds.items():
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds into %s" % (len(seeds), HERE))


if __name__ == "__main__":
    main()
