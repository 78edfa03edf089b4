# fish completion for bytesmith-dump: it is in bytesmith.fish, beside this
# file.
source (status dirname)/bytesmith.fish
