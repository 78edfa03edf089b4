# Prints the candidates that bash-completion offers for a command line, one
# per line. The words are split as readline splits them, at blanks and
# around "=", which is a word of its own; then the completion function that
# FILE registers for the command is called as bash calls it.
# Usage: bash --norc --noprofile complete.bash FILE LINE
# where LINE is the command line up to the cursor.
# shellcheck disable=SC1091 # bash-completion's own file
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090 # the completion under test
source "$1"

# Options such as nospace are for readline, which is not here.
compopt() { :; }

COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
COMP_WORDS=()
read -ra blank_separated <<<"$COMP_LINE"
for word in "${blank_separated[@]}"; do
    while [[ $word == *=* ]]; do
        [[ -n ${word%%=*} ]] && COMP_WORDS+=("${word%%=*}")
        COMP_WORDS+=("=")
        word=${word#*=}
    done
    [[ -n $word ]] && COMP_WORDS+=("$word")
done
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))

command=${COMP_WORDS[0]}
function=$(complete -p "$command" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
"$function" "$command" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}"
