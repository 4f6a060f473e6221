#!/usr/bin/env bash
# Builds the loader fuzz target with clang's libFuzzer (plus ASan/UBSan) and runs it for
# a bounded time per loader, seeded with the shipped defaults as corpus.
#   tests/profiles/fuzz/run_fuzzers.sh [seconds per loader, default 60]
set -euo pipefail
cd "$(dirname "$0")/../../.."
seconds=${1:-60}
out=fuzz/out/profiles
mkdir -p "$out"
srcs=$(ls src/profiles/*.cpp src/platform/files/*.cpp src/platform/text/*.cpp src/platform/trace/*.cpp \
       | grep -v profile_command)
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I src -I . $(pkg-config --cflags jsoncpp) \
  tests/profiles/fuzz/fuzz_loaders.cc $srcs $(pkg-config --libs jsoncpp) -o "$out/fuzz_loaders"
for loader in profile list macro light palette shoot; do
  corpus="$out/corpus_$loader"
  mkdir -p "$corpus"
  cp DefaultData/* "$corpus/" 2>/dev/null || true
  echo "== $loader ($seconds s) =="
  LUMVEY_FUZZ_LOADER=$loader "$out/fuzz_loaders" -max_total_time="$seconds" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2048 "$corpus"
done
