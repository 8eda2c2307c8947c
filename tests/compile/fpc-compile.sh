# shellcheck shell=bash
# Compiling one Pascal file with Free Pascal the way the compile tests do,
# and comparing what two such compiles produced. Sourced by make-fpc-list and
# compile-check; needs bash.
#
# A file is compiled as a copy in a private directory of its own, never where
# it lies: the compiler runs there with no linking (-Cn), writes its objects,
# unit files and scripts only into a private output directory (-FE, -FU), and
# finds the neighbours of the original (include files and units) through
# search paths that name the original's directory.
#
# Search paths are written in the list relative to the file's own directory in
# the source tree ("-Fi. -Fu." is that directory itself); fpc_paths turns them
# into absolute ones.

# The compiler's time limit for one compile, in seconds.
: "${FPC_TIMEOUT:=60}"

# fpc_paths ORIGINAL_DIR FLAG... : the flags with every relative search path
# made absolute against ORIGINAL_DIR, one flag a line.
fpc_paths() {
    local dir=$1 flag
    shift
    for flag in "$@"; do
        case $flag in
        -F[iuo]/*) printf '%s\n' "$flag" ;;
        -F[iuo].) printf '%s\n' "${flag:0:3}$dir" ;;
        -F[iuo]*) printf '%s\n' "${flag:0:3}$dir/${flag:3}" ;;
        *) printf '%s\n' "$flag" ;;
        esac
    done
}

# fpc_compile WORK_DIR NAME OUT_DIR LOG MODE ORIGINAL_DIR FLAG... : compiles
# WORK_DIR/NAME in MODE (tp, fpc, objfpc, delphi, iso) into a fresh OUT_DIR,
# the compiler's messages in LOG. The status is the compiler's, or 124 or 137
# when it ran out of time.
fpc_compile() {
    local work=$1 name=$2 out=$3 log=$4 mode=$5 dir=$6
    shift 6
    local -a flags=()
    mapfile -t flags < <(fpc_paths "$dir" "$@")
    rm -rf "$out" && mkdir -p "$out" || return 2
    (cd "$work" && exec timeout -s KILL "$FPC_TIMEOUT" fpc -Cn "-M$mode" "${flags[@]}" \
        "-FE$out" "-FU$out" "$name") >"$log" 2>&1 </dev/null
}

# fpc_main_outputs OUT_DIR NAME : the object file and the unit file that the
# compile of NAME itself wrote into OUT_DIR (the compiler names them after the
# file, in its own letter case), one path a line; units compiled on the way
# are left out.
fpc_main_outputs() {
    local stem=${2%.*}
    find "$1" -maxdepth 1 \( -iname "$stem.o" -o -iname "$stem.ppu" \) | sort
}

# fpc_unit_checksums PPU : the three checksums in a unit file's header (of
# the whole unit, of its interface, of what it uses indirectly). They are
# computed from the unit's content and do not change with the source's line
# positions, its file name or its time stamp, which the rest of the file holds.
fpc_unit_checksums() {
    od -An -tx1 -j20 -N8 "$1" && od -An -tx1 -j36 -N4 "$1"
}

# fpc_unit_content PPU : what a unit file holds, as ppudump shows it, without
# what depends on where the source's text lies: file positions, the lines and
# columns stored with the tokens of generics and inline routines, the sizes
# those encodings take, the checksums computed over them, and all blanks.
fpc_unit_content() {
    ppudump "$1" | grep -v -E '^Analyzing|^Source file|FileSize|Checksum|File Pos' |
        sed -E 's/,?Line: [0-9]+//g; s/,?Col: [0-9]+//g; s/,?File: [0-9]+//g; s/[Ss]ize *[:=] *[0-9]+//g' |
        tr -d ' \n\t\r'
}

# fpc_same_unit PPU_A PPU_B : the same checksums, or (a unit with generics or
# inline routines, whose checksums cover the stored positions) the same
# content apart from positions.
fpc_same_unit() {
    [ "$(fpc_unit_checksums "$1")" = "$(fpc_unit_checksums "$2")" ] && return 0
    command -v ppudump >/dev/null || return 1
    [ "$(fpc_unit_content "$1")" = "$(fpc_unit_content "$2")" ]
}

# fpc_same_result OUT_A OUT_B NAME : succeeds when both compiles of NAME wrote
# the same main outputs: the object files byte for byte, the unit files with
# the same content. Fails when either wrote none.
fpc_same_result() {
    local a=$1 b=$2 name=$3 fa fb
    local -a outa outb
    mapfile -t outa < <(fpc_main_outputs "$a" "$name")
    mapfile -t outb < <(fpc_main_outputs "$b" "$name")
    [ ${#outa[@]} -gt 0 ] && [ ${#outa[@]} -eq ${#outb[@]} ] || return 1
    local i
    for i in "${!outa[@]}"; do
        fa=${outa[$i]} fb=${outb[$i]}
        [ "$(basename "$fa")" = "$(basename "$fb")" ] || return 1
        case $fa in
        *.ppu) fpc_same_unit "$fa" "$fb" || return 1 ;;
        *) cmp -s "$fa" "$fb" || return 1 ;;
        esac
    done
}

# fpc_first_error LOG : the compiler's first error line, or its last line.
fpc_first_error() {
    grep -m1 -E '(Error|Fatal):' "$1" || tail -n 1 "$1"
}
