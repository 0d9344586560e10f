#!/usr/bin/env python3
"""Reads the #include lines under src/ and fails when the layout's rules break:
  - no folder of src/ includes a folder that includes it back (directly or through others);
  - no unit (a .cpp with its .h) includes a unit that includes it back;
  - nothing includes the entry point (src/app);
  - no portable file (one the core library builds) reaches a Win32 header through its includes,
    nor any file of the window layer (src/ui);
  - the forms' folders (saver, config, about) include none of each other, except that the
    configuration dialog opens the About box (config may include about);
  - the ground floor (src/base) includes nothing above it.
Usage: check_includes.py SRC_DIR CORE_SOURCES_FILE"""
import os
import re
import sys

WIN32_HEADERS = {"windows.h", "shellapi.h", "mmsystem.h", "mmreg.h", "commctrl.h", "commdlg.h",
                 "winuser.h", "winbase.h", "windef.h", "winreg.h", "winnt.h", "shlobj.h", "objbase.h"}
FORMS = {"saver", "config", "about"}
FORMS_ALLOWED = {("config", "about")}  # the configuration dialog opens the About box
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def read_includes(path):
    local, system = [], []
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if m:
                (local if m.group(1) == '"' else system).append(m.group(2))
    return local, system


def circles(graph):
    """The groups of nodes that reach each other (strongly connected, more than one node)."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for child in sorted(graph.get(node, ())):
            if child not in index:
                visit(child)
                low[node] = min(low[node], low[child])
            elif child in on_stack:
                low[node] = min(low[node], index[child])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def main():
    src = os.path.realpath(sys.argv[1])
    with open(sys.argv[2]) as f:
        core = {os.path.realpath(line.strip()) for line in f if line.strip()}

    files = {}  # path relative to src -> (local includes resolved to paths relative to src, system)
    for root, _, names in os.walk(src):
        for name in names:
            if name.endswith((".h", ".cpp")):
                path = os.path.join(root, name)
                local, system = read_includes(path)
                resolved = []
                for inc in local:
                    for base in (src, root):
                        candidate = os.path.realpath(os.path.join(base, inc))
                        if os.path.isfile(candidate) and candidate.startswith(src + os.sep):
                            resolved.append(os.path.relpath(candidate, src))
                            break
                files[os.path.relpath(path, src)] = (resolved, system)

    errors = []
    folder_graph, unit_graph = {}, {}
    for path, (local, _) in files.items():
        folder, unit = path.split(os.sep)[0], os.path.splitext(path)[0]
        for inc in local:
            inc_folder, inc_unit = inc.split(os.sep)[0], os.path.splitext(inc)[0]
            if inc_folder == "app":
                errors.append(f"{path} includes the entry point's {inc}")
            if (folder in FORMS and inc_folder in FORMS and inc_folder != folder
                    and (folder, inc_folder) not in FORMS_ALLOWED):
                errors.append(f"{path} in the forms' folder {folder} includes {inc} of {inc_folder}")
            if folder == "base" and inc_folder != "base":
                errors.append(f"{path} on the ground floor includes {inc} above it")
            if inc_folder != folder:
                folder_graph.setdefault(folder, set()).add(inc_folder)
            if inc_unit != unit:
                unit_graph.setdefault(unit, set()).add(inc_unit)
    for what, graph in (("folders", folder_graph), ("units", unit_graph)):
        for group in circles(graph):
            errors.append(f"{what} that include each other: " + ", ".join(group))

    def reaches_win32(path, seen):
        """The include chain from path to a Win32 header or a file of the window layer, if any."""
        if path in seen:
            return None
        seen.add(path)
        if path.split(os.sep)[0] == "ui":
            return [path]
        local, system = files[path]
        for header in system:
            if header.lower() in WIN32_HEADERS:
                return [path, "<" + header + ">"]
        for inc in local:
            chain = reaches_win32(inc, seen)
            if chain:
                return [path] + chain
        return None

    for source in sorted(core):
        if not source.startswith(src + os.sep) or os.path.relpath(source, src) not in files:
            continue
        chain = reaches_win32(os.path.relpath(source, src), set())
        if chain:
            errors.append("a portable file reaches Win32 or the window layer: " + " -> ".join(chain))

    for e in errors:
        print(e)
    print(f"{len(files)} files, {len(core)} portable sources: "
          + ("the layout holds" if not errors else f"{len(errors)} problems"))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
