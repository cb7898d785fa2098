#!/usr/bin/env python3
"""Checks that every #include of our own code points down the layers.

The order, lowest first (ARCHITECTURE.md explains it):
  platform  <  framework  <  subsystems 3..11 in folder order  <  programs
Inside framework/ the logic folders are ordered
  base < session < data < record < services < shell
and framework/ui/<layer> may use the logic folders and the ui folders of its
own layer or below. A subsystem may use every framework folder but the
shell's insides (start-up, the command table, the main window's own parts).
Logic code (any folder that is not a ui/ folder) never includes Qt Widgets,
Qt PrintSupport or a ui/ header. Tests and benchmarks may include anything.

Prints one line per offending include and exits 1 when there is any.
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FRAMEWORK_LAYERS = ["base", "session", "data", "record", "services", "shell"]
SUBSYSTEMS = ["dialogs", "masterdata", "journal", "books", "statements", "exchange",
              "integration", "sped", "ofx", "updater"]
# Shell files the subsystems may use: menu rights, plug-ins, the form
# factory that docks their screens, the main window they refresh, the
# library-call outcome. Everything else under shell/ is the shell's inside.
SHELL_PUBLIC = {
    "framework/shell/MenuSecurity.h",
    "framework/shell/MenuSecurityOptions.h",
    "framework/shell/Plugin.h",
    "framework/shell/CommandLedgerex.h",
    "framework/ui/shell/FormFactory.h",
    "framework/ui/shell/MainWindow.h",
}
WIDGET_MODULES = ("QtWidgets", "QtPrintSupport")
WIDGET_HEADER = re.compile(r"^Q(Widget|Dialog|MainWindow|Abstract(Button|ItemView|ScrollArea|Spin)|Action|"
                           r"Application|MessageBox|Label|LineEdit|PushButton|ToolButton|ComboBox|"
                           r"CheckBox|RadioButton|GroupBox|TabWidget|TableView|TableWidget|TreeView|"
                           r"TreeWidget|ListView|ListWidget|Menu|MenuBar|ToolBar|StatusBar|Splitter|"
                           r"ScrollArea|Layout|[HV]BoxLayout|GridLayout|FormLayout|StackedWidget|"
                           r"Frame|Printer|PrintDialog|PrintPreview\w*|FileDialog|InputDialog|"
                           r"ProgressBar|DateEdit|DateTimeEdit|SpinBox|DoubleSpinBox|TextEdit|"
                           r"PlainTextEdit|Style\w*|HeaderView|ToolBox|DockWidget|SizePolicy|"
                           r"Completer|ButtonGroup|DialogButtonBox|Shortcut|Dial|Slider)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def framework_rank(path):
    """(is_ui, layer index) of a framework file, or None outside the layers."""
    parts = path.split("/")
    if parts[0] != "framework" or len(parts) < 3:
        return None
    if parts[1] == "ui" and len(parts) >= 4 and parts[2] in FRAMEWORK_LAYERS:
        return True, FRAMEWORK_LAYERS.index(parts[2])
    if parts[1] in FRAMEWORK_LAYERS:
        return False, FRAMEWORK_LAYERS.index(parts[1])
    return None


def is_ui_path(path):
    return "/ui/" in path or path.startswith("ui/")


def area(path):
    return path.split("/")[0]


def check(source, target, angle):
    """The reason the include is refused, or None."""
    src_area = area(source)
    if src_area in ("tests", "bench", "tools"):
        return None
    logic = not is_ui_path(source) and src_area != "programs"

    if angle:
        module = target.split("/")[0]
        if logic and (module in WIDGET_MODULES or WIDGET_HEADER.match(target)):
            return "logic code includes the widget header <%s>" % target
        return None

    tgt_area = area(target)
    if tgt_area in ("tests", "bench", "tools"):
        return "product code includes test or tool code"
    if logic and is_ui_path(target):
        return "logic code includes a ui/ header"

    order = ["platform", "framework"] + SUBSYSTEMS + ["programs"]
    if src_area in order and tgt_area in order and order.index(tgt_area) > order.index(src_area):
        return "%s may not use %s (it comes later)" % (src_area, tgt_area)
    if src_area == "platform":
        return None

    if src_area == "framework" and tgt_area == "framework":
        src_rank = framework_rank(source)
        tgt_rank = framework_rank(target)
        if src_rank is None or tgt_rank is None:
            return None
        if tgt_rank[1] > src_rank[1]:
            return "framework/%s may not use framework/%s" % (
                FRAMEWORK_LAYERS[src_rank[1]], FRAMEWORK_LAYERS[tgt_rank[1]])
        return None

    if src_area in SUBSYSTEMS and tgt_area == "framework":
        rank = framework_rank(target)
        if rank and FRAMEWORK_LAYERS[rank[1]] == "shell" and target not in SHELL_PUBLIC:
            return "subsystems use the shell only through its public headers"
    if src_area in SUBSYSTEMS and tgt_area in SUBSYSTEMS and src_area != tgt_area and is_ui_path(target):
        if not is_ui_path(source):
            return "logic code includes another subsystem's ui/"
    return None


def files(roots):
    for top in roots:
        base = os.path.join(ROOT, top)
        for folder, dirs, names in os.walk(base):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d not in ("build", "out")]
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), ROOT)


def main(argv):
    roots = argv[1:] or ["platform", "framework", "programs"] + SUBSYSTEMS
    bad = 0
    for path in sorted(files(roots)):
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as handle:
            for number, line in enumerate(handle, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                reason = check(path, match.group(2), match.group(1) == "<")
                if reason:
                    print("%s:%d: #include %s%s%s: %s" % (path, number, match.group(1), match.group(2),
                                                          ">" if match.group(1) == "<" else '"', reason))
                    bad += 1
    if bad:
        print("%d include(s) against the layers (see ARCHITECTURE.md)" % bad)
        return 1
    print("layers: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
