# Prints the candidates that fish offers for a command line, one per line,
# with the completions of DIR first on fish's path and without the
# descriptions.
# Usage: fish --no-config complete.fish DIR LINE
set fish_complete_path $argv[1] $fish_complete_path
complete -C $argv[2] | string replace -r '\t.*' ''
