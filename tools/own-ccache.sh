# Sourced by tools/test.sh (the test command, and so CI) from the checkout's
# top folder: its compiles go to a ccache of this checkout alone,
# build/ccache (kept with the build folder), never to the one the machine's
# other checkouts share. ccache cannot tell that a source was saved anew
# while it was compiled: it keys the object by the text it hashed before
# the compiler read the file, so the object of the new text serves the old
# one, in every checkout that shares the cache (tools/own-ccache-test.py
# shows it). The test command's cache holds only what its own checkout
# compiled; CI's clone (.ci/run) is written before its build and nobody
# edits it. No remote storage either (a shared one would feed it objects
# compiled elsewhere): the empty setting overrides the configuration files,
# and the older name of the setting would override it.
export CCACHE_DIR="$PWD/build/ccache" CCACHE_REMOTE_STORAGE=
unset CCACHE_SECONDARY_STORAGE
