# bash completion for logarix(1)

# The values an option takes that start with $2; nothing for free text.
_logarix_values() {
    case $1 in
        --calc) # conversions 1-12 by number or menu key; - for lines on standard input
            compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 A B C -' -- "$2" ;;
        --dump) compgen -W 'text json' -- "$2" ;;
        --display) compgen -W 'colour mono' -- "$2" ;;
        --scale) compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16' -- "$2" ;;
        --png) compgen -f -- "$2" ;;
    esac
}

_logarix() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev= afterEquals=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    # Where '=' breaks words, --option=value arrives as three words.
    if [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        prev=${COMP_WORDS[COMP_CWORD - 2]} afterEquals=1
    elif [[ $cur == = ]]; then
        cur= afterEquals=1
    elif [[ $cur == --*=* ]]; then
        local option=${cur%%=*}
        COMPREPLY=($(_logarix_values "$option" "${cur#*=}" | sed "s/^/$option=/"))
        return
    fi

    case $prev in
        --calc | --dump | --display | --scale | --png)
            COMPREPLY=($(_logarix_values "$prev" "$cur"))
            return ;;
        --keys | --os-version | --free-clusters)
            return ;;
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--window --scale --crt --calc --json --keys --dump --png
            --os-version --display --free-clusters --help -h --version -V' -- "$cur"))
        return
    fi

    # After --calc N the words are FIELD=TEXT: fields 1 to 3, where field 3
    # of conversions 7 and 10 to 12 is a result.
    local i conversion=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --calc) conversion=${COMP_WORDS[i + 1]}
                [[ $conversion == = ]] && conversion=${COMP_WORDS[i + 2]} ;;
            --calc=*) conversion=${COMP_WORDS[i]#--calc=} ;;
        esac
    done
    if [[ -n $conversion ]]; then
        [[ $conversion == - || -n $afterEquals || $cur == *=* ]] && return
        local fields='1= 2= 3='
        case $conversion in
            7 | 10 | 11 | 12 | [AaBbCc]) fields='1= 2=' ;;
        esac
        COMPREPLY=($(compgen -W "$fields" -- "$cur"))
        compopt -o nospace 2>/dev/null
        return
    fi

    # The colour arguments BG and MENU.
    COMPREPLY=($(compgen -W '0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15' -- "$cur"))
}
complete -F _logarix logarix
