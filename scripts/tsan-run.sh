#!/bin/sh
# Runs a command for ThreadSanitizer: with the address space laid out
# without randomisation when the system allows it. The runtimes of GCC 12
# and clang 14 were made for at most 28 random bits of mapping addresses
# (/proc/sys/vm/mmap_rnd_bits, 28 on this project's machines, where they
# run either way); kernels set to more may stop every instrumented program
# at its start with "unexpected memory mapping". Without randomisation any
# kernel's layout suits them, and the tests do not depend on it.
#
#   tsan-run.sh COMMAND [ARGUMENT...]
set -e
arch=$(uname -m)
if command -v setarch >/dev/null 2>&1 && setarch "$arch" -R true 2>/dev/null; then
  exec setarch "$arch" -R "$@"
fi
bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo 28)
if [ "$bits" -gt 28 ]; then
  echo "tsan-run.sh: vm.mmap_rnd_bits is $bits and setarch -R is not allowed here;" \
    "ThreadSanitizer may stop at the start (sudo sysctl vm.mmap_rnd_bits=28 lets it run)" >&2
fi
exec "$@"
