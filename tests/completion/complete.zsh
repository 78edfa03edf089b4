# Prints the candidates that zsh's completion system offers for a command
# line, one per line. An interactive zsh in a pseudo-terminal loads the
# completion functions of DIR first, is sent the line and a TAB, and writes
# the words that its completion functions give to compadd to a file.
# Usage: zsh -f complete.zsh DIR LINE
zmodload zsh/zpty

dir=$1
line=$2
out=$(mktemp)

zpty completer env TERM=xterm zsh -f -i
zpty -w completer "fpath=(${(q)dir} \$fpath); autoload -Uz compinit; compinit -u -D"
# The words of each compadd, but of those that only ask which would match
# (-O, -A, -D), as the completion functions do to filter them.
zpty -w completer "compadd() {
  local arg words
  for arg; do
    [[ \$arg == -(|-) ]] && break
    [[ \$arg == -[OAD]* ]] && { builtin compadd \"\$@\"; return; }
  done
  builtin compadd -O words \"\$@\"
  (( \$#words )) && print -rl -- \$words >>${(q)out}
  builtin compadd \"\$@\"
}"
zpty -w completer "comppostfuncs=(completed); completed() { print -r -- '<completed>' >>${(q)out} }"
zpty -w completer "bindkey '^I' complete-word"
zpty -n -w completer "$line"$'\t'

for i in {1..100}; do
  grep -qx '<completed>' $out && break
  zpty -r -t completer junk '*' 2>/dev/null  # keep the terminal's output flowing
  sleep 0.05
done
zpty -d completer
grep -vx '<completed>' $out
rm -f $out
