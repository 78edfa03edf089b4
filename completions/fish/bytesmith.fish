# fish completion for bytesmith and bytesmith-dump; bytesmith-dump.fish
# loads this file.

# True once the options have ended: they may come before, among and after
# the operands, until "--"; with POSIXLY_CORRECT set, the first operand (a
# lone "-" too) ends them as well.
function __bytesmith_options_ended
    set -l tokens (commandline -opc)
    set -l skip_next 0
    for token in $tokens[2..-1]
        if test $skip_next = 1
            set skip_next 0
            continue
        end
        switch $token
            case --
                return 0
            case --output --compare
                set skip_next 1
            case '--*'
            case -
                set -q POSIXLY_CORRECT; and return 0
            case '-*'
                # A group of short options whose first -o ends it takes the
                # next word (-lo FILE).
                string match -qr -- '^-[^o]*o$' $token; and set skip_next 1
            case '*'
                set -q POSIXLY_CORRECT; and return 0
        end
    end
    return 1
end

set -l options_here -n 'not __bytesmith_options_ended'

for program in bytesmith bytesmith-dump
    complete -c $program $options_here -s o -l output -r -F -d 'Write to FILE, replaced only if all goes well'
    complete -c $program $options_here -l help -d 'Display help and exit'
    complete -c $program $options_here -l version -d 'Output version information and exit'
end

complete -c bytesmith $options_here -l listing -d 'Show each line beside its offset and bytes'
complete -c bytesmith $options_here -l compare -r -F -d 'Compare the bytes with FILE instead of writing them'
complete -c bytesmith $options_here -l strict -d 'Read the format without its additions'
# Descriptions first, then the other files.
complete -c bytesmith -f -k -a '(__fish_complete_suffix .bsm)'

complete -c bytesmith-dump $options_here -s l -l lines -d 'A line per input line, with no offset'
