# bash completion for korvel-positions                     -*- shell-script -*-
# Installed as share/bash-completion/completions/korvel-positions. The options below are
# checked against the program's --help by tests/completion_test.sh.

_korvel_positions()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --moon)
            # The program takes the names in any case: so does the completion.
            local name
            for name in Io Europa Ganymede Callisto; do
                [[ ${name,,} == "${cur,,}"* ]] && COMPREPLY+=("$name")
            done
            return
            ;;
        --from | --to)
            COMPREPLY=($(compgen -W 'now' -- "$cur"))
            return
            ;;
        --step | --utc-offset | --digits | --threads | --place | --jupiter-above | --sun-below | --grs | --nights | --size)
            return
            ;;
        --chart | --sky)
            _filedir svg
            return
            ;;
        --view)
            COMPREPLY=($(compgen -W 'binoculars astro diagonal other' -- "$cur"))
            return
            ;;
        --night)
            # The date is optional: an option may follow at once.
            [[ $cur == -* ]] || return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-h --help -V --version --from --to --step --events --contacts --moon
            --csv --json --iso --utc-offset --model --precise --vectors --tt --digits --place --visible
            --jupiter-above --sun-below --night --nights --local --ics --jupiter --grs --chart --sky --view --size
            --mutual --all-depths --threads -' -- "$cur"))
        return
    fi
    # An instant to type, or the clock's.
    COMPREPLY=($(compgen -W 'now' -- "$cur"))
} &&
    complete -F _korvel_positions korvel-positions

# ex: filetype=sh
