#!/usr/bin/env python3
"""Shows that no macro of the Windows headers renames a name of the framework or the program.

Every translation unit of the framework, the program and the resources is preprocessed with
the cross compiler's own command line (from compile_commands.json) and its macros listed. A
name declared in the framework's common headers or the program's headers must not be one of
them: <windows.h> would turn CWinApp::LoadIcon into LoadIconW. The Windows back end sees the
system's headers and may see the framework's constants as macros too, since it checks that
they have the same values.
"""
import json
import pathlib
import re
import shlex
import subprocess
import sys

IDENTIFIER = re.compile(r"[A-Za-z_]\w*")
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                               re.S)


def declared_names(headers):
    """Every identifier outside comments, strings and preprocessor lines of the headers."""
    names = set()
    for header in headers:
        text = COMMENT_OR_STRING.sub(" ", header.read_text(encoding="utf-8"))
        for line in text.splitlines():
            if not line.lstrip().startswith("#"):
                names.update(IDENTIFIER.findall(line))
    return names


def own_macros(headers):
    """The macros that the headers define themselves, such as DECLARE_MESSAGE_MAP."""
    names = set()
    for header in headers:
        names.update(re.findall(r"^\s*#\s*define\s+(\w+)", header.read_text(encoding="utf-8"),
                                re.M))
    return names


def fwtypes_constants(source):
    text = (source / "framework" / "fwtypes.h").read_text(encoding="utf-8")
    return set(re.findall(r"inline constexpr \w+ (\w+) =", text))


def macros_of(entry):
    """The macro names defined at the end of preprocessing one translation unit."""
    args = shlex.split(entry["command"])
    command = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg != "-c":
            command.append(arg)
    output = subprocess.run(command + ["-E", "-dM"], cwd=entry["directory"], check=True,
                            capture_output=True, text=True).stdout
    return {line.split()[1].split("(")[0] for line in output.splitlines()
            if line.startswith("#define ")}


def main():
    compile_commands, source = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]).resolve()
    headers = sorted((source / "framework").glob("*.h")) + sorted((source / "app").glob("*.h"))
    names = declared_names(headers) - own_macros(headers)
    constants = fwtypes_constants(source)
    backend = source / "framework" / "win32"

    checked = 0
    failures = []
    for entry in json.loads(compile_commands.read_text()):
        file = pathlib.Path(entry["file"]).resolve()
        if file.suffix != ".cpp" or not any(part in file.parents for part in
                   (source / "framework", source / "app", source / "res")):
            continue
        allowed = constants if backend in file.parents else set()
        renamed = sorted((macros_of(entry) & names) - allowed)
        checked += 1
        if renamed:
            failures.append(f"{file.relative_to(source)}: {', '.join(renamed)}")

    if checked == 0:
        sys.exit("no translation unit of the framework or the program was found")
    if failures:
        print("Macros that rename the framework's or the program's names:")
        print("\n".join(failures))
        sys.exit(1)
    print(f"{checked} translation units, {len(names)} names: no name is a macro")


if __name__ == "__main__":
    main()
