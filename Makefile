# Two everyday commands: `make run` starts the editor, `make test` runs every test.
SANITIZE ?= OFF
# A ThreadSanitizer build rebuilds everything: it gets a folder of its own.
ifeq ($(SANITIZE),thread)
BUILD_DIR ?= build-tsan
else
BUILD_DIR ?= build
endif
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps deps-test deps-windows configure build run test bench fuzz package clean \
	windows windows-qt test-windows

all: build

# What building and running the editor needs; the tests add their tools,
# and the Windows builds MinGW-w64 and Wine (about 1.1 GB).
deps:
	@sh scripts/install-deps.sh
deps-test:
	@sh scripts/install-deps.sh --test
deps-windows:
	@sh scripts/install-deps.sh --windows

# The Windows stand-in, and the tests that run it under Wine, are built
# when the cross compiler and Wine are installed (make test installs them).
configure: deps
	@standin=OFF; \
	if command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 && command -v wine >/dev/null 2>&1 && \
	  command -v wineboot >/dev/null 2>&1; then standin=ON; fi; \
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORBIC_SANITIZE=$(SANITIZE) \
	  -DZORBIC_WERROR=ON -DZORBIC_WINDOWS_STANDIN=$$standin \
	  -DZORBIC_WINDOWS_BUILD_DIR=$(abspath $(WINDOWS_DIR)) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR) && ./zorbicide

# SANITIZE=thread: the Linux tests under ThreadSanitizer (the Windows build
# has no sanitizer, so it is left out), then .ci/race-check proves that
# tests/tsan.supp hides no race of ours. The sanitizer's second of sleep at
# each exit is left out: the tests time how fast the editor ends. And the
# editor may go on starting threads after it has started a compiler: Qt
# does that with a clone that shares the editor's memory until the exec
# (seen with strace: CLONE_VM|CLONE_VFORK), and the hook of ours that runs
# in it leaves the sanitizer taking the editor for a forked child, which
# it would otherwise end at its next thread ("starting new threads after
# multi-threaded fork").
TSAN_OPTIONS_OF_TESTS = suppressions=$(CURDIR)/tests/tsan.supp:atexit_sleep_ms=0:die_after_fork=0
test: deps-test
ifeq ($(SANITIZE),thread)
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
	  TSAN_OPTIONS=$(TSAN_OPTIONS_OF_TESTS) \
	  sh $(CURDIR)/scripts/tsan-run.sh ctest --output-on-failure -j $(JOBS) -E '^windows_'
	@.ci/race-check $(BUILD_DIR)
else
	@$(MAKE) --no-print-directory build windows
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS)
	@sh scripts/test-windows.sh $(WINDOWS_DIR)
endif

# The window-free core, zorbic-format, zorbic-memblock (when the image
# libraries could be built), the stand-in zr.exe, the core and window tests
# and the editor zorbicide.exe, cross-built for Windows with MinGW-w64 into
# $(WINDOWS_DIR), with a portable zip and an installer of the programs. The editor's Qt and QScintilla are cross-built once per
# machine into a cache outside the clone (about 20 minutes on 2 cores);
# WINDOWS_QT=0 never builds them, using the cache only when it is there.
WINDOWS_DIR ?= build-windows
WINDOWS_QT ?= 1
windows: deps-windows
	@JOBS=$(JOBS) sh scripts/windows-libs.sh $(WINDOWS_DIR) || \
	  echo "libpng or libjpeg-turbo not built: the Windows build leaves the image readers out"
	@if [ "$(WINDOWS_QT)" != 0 ]; then \
	  JOBS=$(JOBS) sh scripts/windows-qt.sh >/dev/null; status=$$?; \
	  [ $$status = 0 ] || [ $$status = 3 ] || exit $$status; \
	fi
	@# The editor's icon, linked into zorbicide.exe, is drawn by the Linux
	@# build (a build folder configured already is used as it is).
	@qt=$$(sh scripts/windows-qt.sh --prefix); \
	gui="-DZORBIC_GUI=ON -DZORBIC_WINDOWS_QT=$$qt"; \
	if [ ! -f "$$qt/zorbic-cache.txt" ]; then \
	  missing="Qt for Windows ($$qt)"; \
	elif [ ! -f $(WINDOWS_DIR)/libs/lib/libpng16.a ] || [ ! -f $(WINDOWS_DIR)/libs/lib/libjpeg.a ]; then \
	  missing="the image libraries for Windows"; \
	fi; \
	if [ -n "$$missing" ]; then \
	  echo "No $$missing: the Windows build leaves the editor out"; \
	  gui="-DZORBIC_GUI=OFF -DZORBIC_WINDOWS_QT="; rm -f $(WINDOWS_DIR)/zorbicide.exe; \
	else \
	  { [ -f $(BUILD_DIR)/CMakeCache.txt ] || $(MAKE) --no-print-directory configure; } && \
	  cmake --build $(BUILD_DIR) --target app_icons -j $(JOBS) >/dev/null || exit 1; \
	  gui="$$gui -DZORBIC_WINDOWS_ICONS=$(abspath $(BUILD_DIR))/icons"; \
	fi; \
	cmake -S . -B $(WINDOWS_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DZORBIC_WERROR=ON \
	  -DZORBIC_WINDOWS_LIBS=$(abspath $(WINDOWS_DIR))/libs $$gui >/dev/null
	@cmake --build $(WINDOWS_DIR) -j $(JOBS)
	@# The zip and the installer.
	@if [ -f $(WINDOWS_DIR)/zorbicide.exe ]; then sh scripts/windows-package.sh $(WINDOWS_DIR); fi

# Qt and QScintilla cross-built for the Windows editor, once per machine,
# into a cache outside the clone (scripts/windows-qt.sh says where).
windows-qt: deps-windows
	@JOBS=$(JOBS) sh scripts/windows-qt.sh

# The Windows core tests, zorbic-format's and zr.exe's included, under Wine.
test-windows: windows
	@sh scripts/test-windows.sh $(WINDOWS_DIR)

bench: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} ./zorbic-bench

# A Debian package of the editor and its two command-line tools.
package: build
	cd $(BUILD_DIR) && cpack -G DEB

# Each image reader and the language server under libFuzzer for
# FUZZ_SECONDS, all at once, the readers seeded with the tiny images in
# tests/fixtures/seeds. Every target runs its time even when another fails;
# each is reported. Inputs that crash, hang or trip a sanitizer land in
# tests/fixtures/fuzz (the server's in tests/fixtures/fuzz-lsp), where a test
# runs them on every build.
FUZZ_SECONDS ?= 60
FUZZ_DIR ?= build-fuzz
FUZZ_READERS = image bmp jpeg png tga
# The language server's harness, seeded with protocol sessions, its finds
# kept apart from the readers'.
FUZZ_TARGETS = $(FUZZ_READERS) lsp
fuzz_seeds = $(if $(filter lsp,$(1)),tests/fixtures/lsp/seeds,tests/fixtures/seeds)
fuzz_finds = $(if $(filter lsp,$(1)),tests/fixtures/fuzz-lsp,tests/fixtures/fuzz)
fuzz:
	@sh scripts/install-deps.sh clang libclang-rt-14-dev
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DZORBIC_FUZZ=ON -DZORBIC_WERROR=ON >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@echo "fuzzing $(FUZZ_TARGETS) for $(FUZZ_SECONDS) s each"
	@mkdir -p tests/fixtures/fuzz-lsp
	@$(foreach r,$(FUZZ_TARGETS), \
	  mkdir -p $(FUZZ_DIR)/corpus-$(r); \
	  ( $(FUZZ_DIR)/fuzz_$(r) -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	      -artifact_prefix=$(call fuzz_finds,$(r))/$(r)- -print_final_stats=1 \
	      $(FUZZ_DIR)/corpus-$(r) $(call fuzz_seeds,$(r)) >$(FUZZ_DIR)/fuzz-$(r).log 2>&1; \
	    echo $$? >$(FUZZ_DIR)/fuzz-$(r).status ) & ) wait
	@failed=0; for r in $(FUZZ_TARGETS); do \
	  runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ_DIR)/fuzz-$$r.log); \
	  if [ "$$(cat $(FUZZ_DIR)/fuzz-$$r.status)" = 0 ]; then \
	    echo "fuzz_$$r: passed, $$runs inputs"; \
	  else \
	    failed=1; echo "fuzz_$$r: FAILED (log: $(FUZZ_DIR)/fuzz-$$r.log)"; \
	    tail -30 $(FUZZ_DIR)/fuzz-$$r.log; \
	  fi; \
	done; exit $$failed

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_DIR)
