# A thin front to CMake.
#   make          optimised build into build/
#   make test     AddressSanitizer + UBSan build into build-asan/, then every test
#                 but the slow ones; then, where clang++ is, a short fixed fuzz run
#   make slow     the slow tests: a > 2 GiB stream (peak memory checked in an
#                 optimised build, build-slow/, as are deep nesting and whole
#                 files under memory limits), all of Debian's fpc-source-3.2.2 through the program and
#                 through the token check (every file in build-slow/, a sample under
#                 the sanitizers), the same files with --extended (optimised
#                 build), and the compile check (optimised build): formatting
#                 must not change what fpc compiles those sources and
#                 tests/compile/fixtures to
#   make fuzz     FUZZ_SECONDS=60 [FUZZ_JOBS=n] [FUZZ_EXTENDED=1]: libFuzzer build into
#                 build-fuzz/ (clang++), then fuzzing a copy of fuzz/corpus and
#                 fuzz/regressions (with FUZZ_EXTENDED=1: every input with --extended,
#                 fuzz/corpus-extended too)
#   make install  PREFIX=/usr/local DESTDIR=
#   make bench    optimised build, then speed and memory beside ptop and cat (bench/README.md)
#   make bench-tokens  the token check's speed over Debian's fpc-source-3.2.2
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
FUZZ_RUNS ?= 20000
FUZZ_SEED ?= 1
FUZZ_EXTENDED ?= 0
FUZZER_CLASSIC = build-fuzz/fuzz/format_fuzzer
FUZZER_EXTENDED = build-fuzz/fuzz/format_fuzzer_extended
FUZZER = $(if $(filter 1,$(FUZZ_EXTENDED)),$(FUZZER_EXTENDED),$(FUZZER_CLASSIC))
FUZZ_CORPUS = build-fuzz/$(if $(filter 1,$(FUZZ_EXTENDED)),corpus-extended,corpus)
FUZZ_FLAGS = -timeout=5 -max_len=4096 -artifact_prefix=build-fuzz/artifacts/

.PHONY: all test install demo fuzz fuzz-build fuzz-corpus fuzz-smoke slow bench bench-tokens clean

all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPASINDENT_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build build -j $(JOBS)

demo: all
	./build/pasindent -- examples/demo.pas

test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPASINDENT_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE slow $(CTEST_ARGS)
	@if command -v clang++ >/dev/null 2>&1; then $(MAKE) --no-print-directory fuzz-smoke; \
	else echo "clang++ not found: no fuzz run"; fi

slow:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DPASINDENT_SANITIZE=ON >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest -V -L slow -E '^slow[.](compile|fpc_source_extended$$)'
	cmake -S . -B build-slow -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build build-slow -j $(JOBS)
	cd build-slow && ctest -V -R '^slow[.](large_stream$$|nesting_under_limits$$|memory_limits$$|token_check$$|compile|fpc_source_extended$$)'

# The fuzz target: the library with coverage and both sanitizers.
fuzz-build:
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DPASINDENT_FUZZ=ON -DPASINDENT_TESTS=OFF >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target format_fuzzer format_fuzzer_extended

# Fresh working corpora: the seeds and every input that once found a fault;
# the one for --extended also the seeds of the wider grammar.
fuzz-corpus: fuzz-build
	rm -rf build-fuzz/corpus build-fuzz/corpus-extended
	mkdir -p build-fuzz/corpus build-fuzz/corpus-extended build-fuzz/artifacts
	cp fuzz/corpus/* build-fuzz/corpus/
	cp $(filter-out %README.md,$(wildcard fuzz/regressions/*)) build-fuzz/corpus/
	cp build-fuzz/corpus/* fuzz/corpus-extended/* build-fuzz/corpus-extended/

# Part of make test: a fixed seed and a bounded number of runs. The fuzzer's
# log is kept in build-fuzz/smoke.log and shown when it finds a fault. The
# target's own token check (PASINDENT_FUZZ_TOKENS) runs too.
FUZZ_SMOKE_TOKENS ?= 1
fuzz-smoke: fuzz-corpus
	@echo "fuzz: seed $(FUZZ_SEED), $(FUZZ_RUNS) runs over fuzz/corpus and fuzz/regressions"
	@PASINDENT_FUZZ_TOKENS=$(FUZZ_SMOKE_TOKENS) \
	  $(FUZZER_CLASSIC) $(FUZZ_FLAGS) -seed=$(FUZZ_SEED) -runs=$(FUZZ_RUNS) build-fuzz/corpus \
	  > build-fuzz/smoke.log 2>&1 || { tail -n 100 build-fuzz/smoke.log; exit 1; }
	@grep -E '^#[0-9]+[[:space:]]+DONE' build-fuzz/smoke.log; tail -n 1 build-fuzz/smoke.log
	@echo "fuzz --extended: seed $(FUZZ_SEED), $(FUZZ_RUNS) runs, fuzz/corpus-extended too"
	@PASINDENT_FUZZ_TOKENS=$(FUZZ_SMOKE_TOKENS) \
	  $(FUZZER_EXTENDED) $(FUZZ_FLAGS) -seed=$(FUZZ_SEED) -runs=$(FUZZ_RUNS) \
	  build-fuzz/corpus-extended > build-fuzz/smoke-extended.log 2>&1 || \
	  { tail -n 100 build-fuzz/smoke-extended.log; exit 1; }
	@grep -E '^#[0-9]+[[:space:]]+DONE' build-fuzz/smoke-extended.log
	@tail -n 1 build-fuzz/smoke-extended.log

fuzz: fuzz-corpus
	$(FUZZER) $(FUZZ_FLAGS) -max_total_time=$(FUZZ_SECONDS) \
	  $(if $(filter-out 1,$(FUZZ_JOBS)),-fork=$(FUZZ_JOBS)) $(FUZZ_CORPUS)

install: all
	cmake -S . -B build -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	DESTDIR=$(DESTDIR) cmake --install build

bench: all
	bash bench/run

bench-tokens: all
	cmake --build build -j $(JOBS) --target token_check_bench
	./build/token_check_bench /usr/share/fpcsrc/3.2.2

clean:
	rm -rf build build-asan build-fuzz build-slow
