# Sourced by the editor and completion tests. "need TOOL..." returns when
# every tool is installed; otherwise the test is skipped (status 77), or
# fails where BYTESMITH_REQUIRE_ALL_TESTS is set, as CI sets it.

missing() {
    if [ -n "${BYTESMITH_REQUIRE_ALL_TESTS:-}" ]; then
        echo "missing $1, and BYTESMITH_REQUIRE_ALL_TESTS is set" >&2
        exit 1
    fi
    echo "skipped: missing $1" >&2
    exit 77
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || missing "$tool"
    done
}
